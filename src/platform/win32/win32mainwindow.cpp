#include "win32mainwindow.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "shell/focuscycle.h"
#include "shell/shellevents.h"
#include "win32resourceids.h"
#include "win32text.h"

namespace rb::platform::win32 {

namespace {

// The notification code WM_COMMAND carries for an accelerator.
constexpr WORD kFromAccelerator = 1;

HINSTANCE this_program() {
    return GetModuleHandleW(nullptr);
}

// Shared: the system keeps the icon for the program's life, and it is
// never destroyed here. Null when the program has no icon resource.
HICON our_icon(int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(this_program(), MAKEINTRESOURCEW(RB_ICON_ID), IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_SHARED));
}

}  // namespace

bool MainWindow::register_class() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(this_program(), MainWindow::kClassName, &existing)) {
        return true;
    }
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &MainWindow::window_proc;
    type.hInstance = this_program();
    type.hIcon = our_icon(SM_CXICON, SM_CYICON);
    type.hIconSm = our_icon(SM_CXSMICON, SM_CYSMICON);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The face colour of dialogs and buttons.
    type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    type.lpszClassName = MainWindow::kClassName;
    return RegisterClassExW(&type) != 0;
}

namespace {

HACCEL tab_accelerators() {
    ACCEL keys[] = {
        {FVIRTKEY, VK_TAB, MainWindow::kCommandNextButton},
        {FVIRTKEY | FSHIFT, VK_TAB, MainWindow::kCommandPreviousButton},
        // Undo and redo, whatever has the focus in the window.
        {FVIRTKEY | FCONTROL, 'Z', MainWindow::kCommandUndo},
        {FVIRTKEY | FCONTROL, 'Y', MainWindow::kCommandRedo},
        {FVIRTKEY | FCONTROL | FSHIFT, 'Z', MainWindow::kCommandRedo},
    };
    return CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
}

// One press, one click: the button class takes the second press of a
// double click for a press of its own and would click twice.
constexpr UINT_PTR kSecondPressIgnored = 1;
LRESULT CALLBACK ignore_second_press(HWND button, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR) {
    if (message == WM_LBUTTONDBLCLK) {
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(button, &ignore_second_press, kSecondPressIgnored);
    }
    return DefSubclassProc(button, message, wparam, lparam);
}

}  // namespace

MainWindow::MainWindow(const shell::WindowSpec& spec, EventQueue& events) : events_(events) {
    if (!register_class()) {
        return;
    }
    accelerators_ = tab_accelerators();
    RECT outer{0, 0, spec.client_width, spec.client_height};
    AdjustWindowRect(&outer, kStyle, FALSE);
    const std::wstring title = to_utf16_lossy(spec.title);
    // WM_NCCREATE stores this object in the window and sets window_.
    CreateWindowExW(0, kClassName, title.c_str(), kStyle, spec.screen_x, spec.screen_y,
                    outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                    this_program(), this);
    if (!window_) {
        return;
    }
    // Visible before any control exists.
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
}

MainWindow::~MainWindow() {
    images_.clear();
    if (window_) {
        const HWND ending = window_;
        DestroyWindow(ending);
    }
    if (accelerators_) {
        DestroyAcceleratorTable(accelerators_);
    }
}

HWND MainWindow::control(int number) const {
    const auto it = controls_.find(number);
    return it == controls_.end() ? nullptr : it->second;
}

HWND MainWindow::create_child(const wchar_t* type, DWORD style, const shell::ControlSpec& spec) {
    const std::wstring text = to_utf16_lossy(spec.text);
    HWND child = CreateWindowExW(0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, spec.rect.x,
                                 spec.rect.y, spec.rect.width, spec.rect.height, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.number)),
                                 this_program(), nullptr);
    if (child) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), TRUE);
    }
    return child;
}

void MainWindow::create_control(const shell::ControlSpec& spec) {
    if (!window_ || controls_.contains(spec.number)) {
        return;
    }
    HWND child = nullptr;
    switch (spec.kind) {
        case shell::ControlKind::kStaticText:
            // SS_LEFT wraps at words and cuts what does not fit at the
            // bottom; SS_NOPREFIX shows '&' instead of underlining.
            child = create_child(L"STATIC", SS_LEFT | SS_NOPREFIX, spec);
            if (child) {
                texts_[spec.number] = to_utf16_lossy(spec.text);
            }
            break;
        case shell::ControlKind::kPushButton:
            child = create_child(L"BUTTON", BS_PUSHBUTTON, spec);
            if (child) {
                SetWindowSubclass(child, &ignore_second_press, kSecondPressIgnored, 0);
                buttons_.push_back(child);
            }
            break;
        case shell::ControlKind::kImage: {
            auto image = std::make_unique<ImageControl>(window_, spec.number, spec.rect, events_);
            if (image->created()) {
                child = image->window();
                images_[spec.number] = std::move(image);
            }
            break;
        }
    }
    if (child) {
        controls_[spec.number] = child;
        UpdateWindow(child);
    }
}

void MainWindow::set_text(int control, std::string_view utf8) {
    const auto it = texts_.find(control);
    if (it == texts_.end()) {
        return;
    }
    std::wstring text = to_utf16_lossy(utf8);
    if (text == it->second) {
        return;  // already on screen
    }
    HWND child = controls_.at(control);
    SetWindowTextW(child, text.c_str());
    it->second = std::move(text);
    UpdateWindow(child);
}

int MainWindow::text_width(int control, std::string_view utf8) const {
    const HWND child = texts_.contains(control) ? controls_.at(control) : nullptr;
    HDC dc = child ? GetDC(child) : nullptr;
    if (!dc) {
        return 0;
    }
    const std::wstring text = to_utf16_lossy(utf8);
    const HGDIOBJ before = SelectObject(dc, font_.handle());
    SIZE extent{};
    const bool measured =
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent) != FALSE;
    SelectObject(dc, before);
    ReleaseDC(child, dc);
    return measured ? static_cast<int>(extent.cx) : 0;
}

int MainWindow::line_height(int control) const {
    if (!texts_.contains(control)) {
        return 1;
    }
    return std::max(1, ControlFont::line_height(font_.handle()));
}

void MainWindow::show_image(int control, const preview::Image* image) {
    const auto it = images_.find(control);
    if (it != images_.end()) {
        it->second->show_image(image);
    }
}

void MainWindow::show_image_change(int control, const preview::Image& image,
                                   const preview::PixelRect& changed) {
    const auto it = images_.find(control);
    if (it != images_.end()) {
        it->second->show_change(image, changed);
    }
}

bool MainWindow::translate_accelerator(MSG& msg) {
    if (!window_ || !accelerators_ || (msg.hwnd != window_ && !IsChild(window_, msg.hwnd))) {
        return false;
    }
    return TranslateAcceleratorW(window_, accelerators_, &msg) != 0;
}

LRESULT CALLBACK MainWindow::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<MainWindow*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->handle(message, wparam, lparam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE:
            // Not closed here: the shell ends its loop and destroys the
            // window itself.
            events_.push({shell::kEventCloseRequest});
            return 0;
        case WM_COMMAND:
            command(wparam, lparam);
            return 0;
        case WM_ACTIVATE:
            // A button keeps the focus across a dialog or another window:
            // remembered when the window goes inactive, given back when it
            // is active again.
            if (LOWORD(wparam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                focus_to_restore_ =
                    std::find(buttons_.begin(), buttons_.end(), focus) != buttons_.end() ? focus
                                                                                         : nullptr;
                return 0;
            }
            if (focus_to_restore_ && IsWindow(focus_to_restore_)) {
                SetFocus(focus_to_restore_);
                return 0;
            }
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_NCDESTROY: {
            const HWND ending = window_;
            SetWindowLongPtrW(ending, GWLP_USERDATA, 0);
            window_ = nullptr;
            return DefWindowProcW(ending, message, wparam, lparam);
        }
        default:
            return DefWindowProcW(window_, message, wparam, lparam);
    }
}

void MainWindow::command(WPARAM wparam, LPARAM lparam) {
    const WORD id = LOWORD(wparam);
    const WORD code = HIWORD(wparam);
    if (lparam == 0) {
        if (code == kFromAccelerator && id == kCommandNextButton) {
            move_focus(true);
        } else if (code == kFromAccelerator && id == kCommandPreviousButton) {
            move_focus(false);
        } else if (code == kFromAccelerator && id == kCommandUndo) {
            events_.push({shell::kEventUndo});
        } else if (code == kFromAccelerator && id == kCommandRedo) {
            events_.push({shell::kEventRedo});
        }
        return;
    }
    const auto sender = reinterpret_cast<HWND>(lparam);
    if (code == BN_CLICKED &&
        std::find(buttons_.begin(), buttons_.end(), sender) != buttons_.end()) {
        events_.push_control(id, shell::kTypeClick);
    }
}

void MainWindow::move_focus(bool forward) {
    const auto at = std::find(buttons_.begin(), buttons_.end(), GetFocus());
    std::optional<std::size_t> focused;
    if (at != buttons_.end()) {
        focused = static_cast<std::size_t>(at - buttons_.begin());
    }
    if (const auto next = shell::next_focus(focused, buttons_.size(), forward)) {
        SetFocus(buttons_[*next]);
    }
}

}  // namespace rb::platform::win32
