// The stand-in layer on its own, linked without the program: dialogs,
// strings and icons come from whichever source of resources is installed.
#include "afx/Resources.h"

#include <gtest/gtest.h>

#include <string>

#include "afx/Dialog.h"
#include "afx/WinApp.h"

namespace {

constexpr int kDialogId = 7;
constexpr UINT kStringId = 8;
constexpr int kIconId = 9;
constexpr int kUnknownId = 4242;

// One dialog with one button, one string and one icon, all named after the
// source, so that a look-up shows which source answered it.
class OneOfEach : public IResourceSource {
public:
    explicit OneOfEach(const std::string& name) : m_text(name + " text"), m_icon{kIconId} {
        m_dialog.id = kDialogId;
        m_dialog.caption = name;
        m_dialog.controls = {{IDOK, ControlKind::DefaultButton, "OK", {1, 2, 3, 4}, 0}};
    }

    const DialogTemplate* FindDialogTemplate(int id) const override {
        return id == kDialogId ? &m_dialog : nullptr;
    }
    CString LoadString(UINT id) const override { return id == kStringId ? m_text : CString(); }
    HICON LoadIcon(int id) const override { return id == kIconId ? &m_icon : nullptr; }

    HICON Icon() const { return &m_icon; }

private:
    DialogTemplate m_dialog;
    CString m_text;
    IconResource m_icon;
};

TEST(ResourcesTest, DialogsStringsAndIconsComeFromTheInstalledSource) {
    const OneOfEach source("first");
    const ScopedResources installed(source);

    const CDialog dialog(kDialogId);
    EXPECT_EQ(dialog.GetTemplate().caption, "first");
    ASSERT_EQ(dialog.GetTemplate().controls.size(), 1U);
    EXPECT_EQ(dialog.GetTemplate().controls.front().text, "OK");
    EXPECT_EQ(AfxLoadString(kStringId), "first text");
    EXPECT_EQ(AfxLoadIcon(kIconId), source.Icon());
    const CWinApp app("resources");
    EXPECT_EQ(app.LoadIcon(kIconId), source.Icon());
}

TEST(ResourcesTest, WhatTheSourceLacksIsAnEmptyDialogTextOrIcon) {
    const OneOfEach source("first");
    const ScopedResources installed(source);

    const CDialog dialog(kUnknownId);
    EXPECT_EQ(dialog.GetTemplate().caption, "");
    EXPECT_TRUE(dialog.GetTemplate().controls.empty());
    EXPECT_EQ(AfxLoadString(kUnknownId), "");
    EXPECT_EQ(AfxLoadIcon(kUnknownId), nullptr);
}

TEST(ResourcesTest, ASourceInstalledInsideAnotherServesUntilItGoes) {
    const OneOfEach outer("outer");
    const OneOfEach inner("inner");
    const ScopedResources outerInstalled(outer);
    {
        const ScopedResources innerInstalled(inner);
        EXPECT_EQ(CDialog(kDialogId).GetTemplate().caption, "inner");
        EXPECT_EQ(AfxLoadString(kStringId), "inner text");
        EXPECT_EQ(AfxLoadIcon(kIconId), inner.Icon());
    }
    EXPECT_EQ(CDialog(kDialogId).GetTemplate().caption, "outer");
    EXPECT_EQ(AfxLoadString(kStringId), "outer text");
    EXPECT_EQ(AfxLoadIcon(kIconId), outer.Icon());
}

// A program that forgot to install its resources stops at the first
// look-up, rather than opening a dialog without its controls.
TEST(ResourcesDeathTest, ALookUpWithNoSourceInstalledAborts) {
    EXPECT_DEATH(CDialog{kDialogId}, "no resources installed");
    EXPECT_DEATH(AfxLoadString(kStringId), "no resources installed");
    EXPECT_DEATH(AfxLoadIcon(kIconId), "no resources installed");
}

}  // namespace
