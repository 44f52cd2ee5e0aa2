// The platform that runs the dialogs without a display, for the tests, the
// benchmark and the fuzz targets: message boxes answer from a queue of
// expected boxes, the file choosers from a queue of expected ones, the
// shell's requests are noted, the clock stands at a set time, text is six
// pixels a byte, and each modal dialog runs the
// script given for its template (a calendar's day chosen, a button
// pressed). Whatever nobody scripted (a box or a chooser nobody expected,
// a dialog without a script) is a failure, told to the handler the run gives: the
// tests fail the test, a fuzz target stops. The program's resources are
// installed with it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "afx/Dialog.h"
#include "afx/Platform.h"
#include "ui/Resources.h"

namespace halvenor_support {

// Told what the run did that nobody scripted.
using FailureHandler = std::function<void(const std::string& what)>;

struct MessageBoxCall {
    CString text;
    CString caption;
    UINT type = MB_OK;
    int answer = IDOK;
};

// Answers boxes from the queue of expected ones; a box that comes when
// none is expected is answered by the handler for them, which by default
// reports a failure and answers No to a Yes/No box and OK to any other.
class ScriptedMessageBoxes : public IMessageBoxService {
public:
    using Answer = std::function<int(const CString& text, const CString& caption, UINT type)>;

    explicit ScriptedMessageBoxes(FailureHandler fail) : m_fail(std::move(fail)) {}

    // The next box to come, and the button it is answered with.
    void Expect(const CString& text, const CString& caption, UINT type, int answer) {
        m_expected.push_back({text, caption, type, answer});
    }
    // Boxes that come when none is expected are answered by this instead.
    void AnswerUnexpected(Answer answer) { m_answerUnexpected = std::move(answer); }

    int Show(const CString& text, const CString& caption, UINT type) override {
        m_shown.push_back({text, caption, type, 0});
        if (m_expected.empty()) {
            if (m_answerUnexpected) return m_answerUnexpected(text, caption, type);
            m_fail("unexpected message box: \"" + text + "\" captioned \"" + caption + '"');
            return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
        }
        const MessageBoxCall expected = m_expected.front();
        m_expected.pop_front();
        if (text != expected.text || caption != expected.caption || type != expected.type)
            m_fail("message box " + Describe(text, caption, type) + " where " +
                   Describe(expected.text, expected.caption, expected.type) + " was expected");
        return expected.answer;
    }

    // A failure for each expected box that never came.
    void VerifyAllShown() {
        for (const MessageBoxCall& box : m_expected)
            m_fail("expected box never shown: " + box.text);
        m_expected.clear();
    }
    // Every box shown, in order (answers not noted).
    const std::vector<MessageBoxCall>& Shown() const { return m_shown; }

private:
    static std::string Describe(const CString& text, const CString& caption, UINT type) {
        return '"' + text + "\" captioned \"" + caption + "\" with flags " + std::to_string(type);
    }

    FailureHandler m_fail;
    Answer m_answerUnexpected;
    std::deque<MessageBoxCall> m_expected;
    std::vector<MessageBoxCall> m_shown;
};

class RecordingShell : public IShellService {
public:
    void Open(const CString& target) override { opened.push_back(target); }
    std::vector<CString> opened;
};

class FixedClock : public IClockService {
public:
    CTime Now() override { return now; }
    CTime now{2026, 12, 11, 14, 30, 5};
};

// Six pixels a byte; cells have 12 pixels of margin, titles 16.
class FixedWidthTextMeasure : public ITextMeasureService {
public:
    int CellWidth(std::string_view text) const override {
        return 6 * static_cast<int>(text.size()) + 12;
    }
    int HeaderWidth(const CString& title) const override {
        return 6 * static_cast<int>(title.size()) + 16;
    }
};

// Answers the choosers from a queue of expected ones: each names the kind
// of chooser and the path it is answered with (empty for Cancel). What each
// chooser was asked to show is noted; a chooser that comes when none is
// expected, or of another kind, is a failure and is cancelled.
class ScriptedFileChooser : public IFileChooserService {
public:
    enum class Kind { Open, Save, Folder };
    struct Call {
        Kind kind = Kind::Open;
        CString title;
        CString folder;
        CString filterOrName;  // the filter of Open, the suggested name of Save
    };

    explicit ScriptedFileChooser(FailureHandler fail) : m_fail(std::move(fail)) {}

    void Expect(Kind kind, const CString& answer) { m_expected.emplace_back(kind, answer); }
    const std::vector<Call>& Calls() const { return m_calls; }
    void VerifyAllShown() {
        for (const auto& expected : m_expected)
            m_fail("expected chooser never shown, answered with \"" + expected.second + '"');
        m_expected.clear();
    }

    CString ChooseFileToOpen(const CString& title, const CString& folder,
                             const CString& filter) override {
        return Answer({Kind::Open, title, folder, filter});
    }
    CString ChooseFileToSave(const CString& title, const CString& folder,
                             const CString& suggested) override {
        return Answer({Kind::Save, title, folder, suggested});
    }
    CString ChooseFolder(const CString& title, const CString& folder) override {
        return Answer({Kind::Folder, title, folder, {}});
    }

private:
    CString Answer(const Call& call) {
        m_calls.push_back(call);
        if (m_expected.empty()) {
            m_fail("unexpected chooser \"" + call.title + '"');
            return {};
        }
        const auto [kind, answer] = m_expected.front();
        m_expected.pop_front();
        if (kind != call.kind) {
            m_fail("chooser \"" + call.title + "\" of another kind than expected");
            return {};
        }
        return answer;
    }

    FailureHandler m_fail;
    std::deque<std::pair<Kind, CString>> m_expected;
    std::vector<Call> m_calls;
};

// Runs each modal dialog as the real host does (initialised, shown, and
// destroyed once it has ended) with the script given for its template in
// between; a dialog the script left open is cancelled like Escape.
class ScriptedDialogHost : public IDialogHost {
public:
    using Script = std::function<void(CDialog&)>;

    explicit ScriptedDialogHost(FailureHandler fail) : m_fail(std::move(fail)) {}

    void OnDialog(int templateId, Script script) { m_scripts[templateId] = std::move(script); }
    // The templates of the dialogs run, in order.
    const std::vector<int>& Runs() const { return m_runs; }

    int RunModal(CDialog& dialog) override {
        m_runs.push_back(dialog.GetTemplateId());
        dialog.InitDialog();
        dialog.SendMessage(WM_SHOWWINDOW, TRUE);
        auto script = m_scripts.find(dialog.GetTemplateId());
        if (script == m_scripts.end())
            m_fail("dialog " + std::to_string(dialog.GetTemplateId()) + " opened without a script");
        else
            script->second(dialog);
        if (!dialog.HasEnded()) dialog.SendCommand(IDCANCEL);
        dialog.DestroyDialog();
        return dialog.GetModalResult();
    }

private:
    FailureHandler m_fail;
    std::map<int, Script> m_scripts;
    std::vector<int> m_runs;
};

// All of them, and the program's resources, installed for the lifetime of
// this object.
struct HeadlessPlatform {
    explicit HeadlessPlatform(const FailureHandler& fail)
        : boxes(fail), host(fail), chooser(fail) {}

    ScriptedMessageBoxes boxes;
    RecordingShell shell;
    FixedClock clock;
    FixedWidthTextMeasure measure;
    ScriptedDialogHost host;
    ScriptedFileChooser chooser;
    Platform platform{boxes, shell, clock, measure, host, chooser};
    ScopedPlatform installed{platform};
    ScopedResources resources{ProgramResources()};
};

}  // namespace halvenor_support
