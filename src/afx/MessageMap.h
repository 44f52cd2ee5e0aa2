// Message maps: a dialog's table of (message, notification code, control
// id, handler). A message with no entry gets the default processing, which
// for most controls is nothing.
#pragma once

#include <span>
#include <variant>
#include <vector>

#include "afx/Types.h"
#include "afx/Wnd.h"

template <class T>
struct MessageMapEntry {
    using Plain = void (T::*)();
    using Notify = void (T::*)(NMHDR*, LRESULT*);
    using SysCommand = void (T::*)(UINT, LPARAM);

    UINT message = 0;
    UINT code = 0;
    int id = 0;
    // A command that no control sends (a key or a menu's), by its id.
    bool command = false;
    std::variant<Plain, Notify, SysCommand> handler;
};

inline constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr unsigned LOWORD(WPARAM w) { return static_cast<unsigned>(w & 0xFFFFu); }
inline constexpr unsigned HIWORD(WPARAM w) { return static_cast<unsigned>((w >> 16) & 0xFFFFu); }

// The controls a map's command and notification entries name.
template <class T>
std::vector<int> ControlIdsOf(std::span<const MessageMapEntry<T>> map) {
    std::vector<int> ids;
    for (const MessageMapEntry<T>& entry : map)
        if ((entry.message == WM_COMMAND && !entry.command) || entry.message == WM_NOTIFY)
            ids.push_back(entry.id);
    return ids;
}

// Entries, named after the map lines they stand for.
template <class T>
MessageMapEntry<T> ON_MESSAGE_VOID(UINT message, void (T::*handler)()) {
    return {message, 0, 0, false, handler};
}
template <class T>
MessageMapEntry<T> ON_WM_SYSCOMMAND(void (T::*handler)(UINT, LPARAM)) {
    return {WM_SYSCOMMAND, 0, 0, false, handler};
}
template <class T>
MessageMapEntry<T> ON_BN_CLICKED(int id, void (T::*handler)()) {
    return {WM_COMMAND, BN_CLICKED, id, false, handler};
}
template <class T>
MessageMapEntry<T> ON_EN_CHANGE(int id, void (T::*handler)()) {
    return {WM_COMMAND, EN_CHANGE, id, false, handler};
}
template <class T>
MessageMapEntry<T> ON_COMMAND(int id, void (T::*handler)()) {
    return {WM_COMMAND, 0, id, true, handler};
}
template <class T>
MessageMapEntry<T> ON_NOTIFY(UINT code, int id, void (T::*handler)(NMHDR*, LRESULT*)) {
    return {WM_NOTIFY, code, id, false, handler};
}

// Runs the handler of the first entry that matches; false when none does.
template <class T>
bool DispatchMessageMap(T& target, std::span<const MessageMapEntry<T>> map, UINT message,
                        WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    for (const auto& entry : map) {
        if (entry.message != message) continue;
        if (message == WM_COMMAND &&
            (static_cast<int>(LOWORD(wParam)) != entry.id || HIWORD(wParam) != entry.code))
            continue;
        // WM_NOTIFY carries its header's address in lParam, as the framework defines it.
        auto* header = reinterpret_cast<NMHDR*>(lParam);  // NOLINT(performance-no-int-to-ptr)
        if (message == WM_NOTIFY &&
            (header == nullptr || header->idFrom != entry.id || header->code != entry.code))
            continue;
        *pResult = 0;
        if (auto* plain = std::get_if<typename MessageMapEntry<T>::Plain>(&entry.handler)) {
            (target.**plain)();
        } else if (auto* notify =
                       std::get_if<typename MessageMapEntry<T>::Notify>(&entry.handler)) {
            (target.**notify)(header, pResult);
        } else if (auto* sys =
                       std::get_if<typename MessageMapEntry<T>::SysCommand>(&entry.handler)) {
            (target.**sys)(static_cast<UINT>(wParam), lParam);
        }
        return true;
    }
    return false;
}
