/*
 * Keeps the state of one window or control and counts its visible changes. Each method that alters
 * what a viewer shows calls Touch, so Revision grows, but SetWindowText skips that when the text
 * is unchanged. Template sizes become pixels through DialogUnitsToPixels.
 */
#include "afx/Wnd.h"

#include <utility>

#include "afx/LineBreaks.h"

void CWnd::CreateFromTemplate(const ControlTemplate& control) {
    m_bCreated = true;
    m_nID = control.id;
    m_kind = control.kind;
    m_nStyle = control.style;
    m_strText = control.text;
    // Only the template's size is kept, and the client rect starts at 0,0. A control at units 10,8
    // sized 50 by 14 gets 75 by 22 pixels (90 - 15, 35 - 13).
    const CRect outer = DialogUnitsToPixels(control.rect);
    m_clientRect = CRect{0, 0, outer.Width(), outer.Height()};
    Touch();
}

void CWnd::TakeOver(CWnd& placeholder) {
    m_bCreated = placeholder.m_bCreated;
    m_nID = placeholder.m_nID;
    m_kind = placeholder.m_kind;
    m_nStyle = placeholder.m_nStyle;
    m_strText = placeholder.m_strText;
    m_clientRect = placeholder.m_clientRect;
    Touch();
}

void CWnd::DestroyWindow() {
    m_bCreated = false;
    Touch();
}

void CWnd::SetClientSize(int cx, int cy) {
    m_clientRect = CRect{0, 0, cx, cy};
    Touch();
}

CRect DialogUnitsToPixels(const DialogRect& rect) {
    // Base units of an 8-point dialog font: 6 by 13 pixels per 4 by 8 units.
    auto x = [](int units) { return units * 6 / 4; };
    auto y = [](int units) { return units * 13 / 8; };
    // The edges are scaled, not the size, so two controls that meet in units also meet in pixels.
    return CRect{x(rect.x), y(rect.y), x(rect.x + rect.cx), y(rect.y + rect.cy)};
}

void CWnd::SetWindowText(const CString& text) {
    // A break typed or pasted from any system is one space.
    const bool singleLine = m_kind == ControlKind::Edit || m_kind == ControlKind::ComboBox;
    CString value = singleLine && HasLineBreakByte(text)
                        ? ReplaceLineBreaks(text, LineBreaks::AnyOne, " ")
                        : text;
    // An unchanged text leaves Revision as it is.
    if (value == m_strText) return;
    m_strText = std::move(value);
    Touch();
}

BOOL CMenu::AppendMenu(UINT flags, UINT id, const CString& text) {
    m_items.push_back(Item{flags, id, (flags & MF_SEPARATOR) != 0 ? CString() : text});
    return TRUE;
}
