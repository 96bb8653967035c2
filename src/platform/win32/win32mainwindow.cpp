#include "win32mainwindow.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "shell/dpiscale.h"
#include "shell/focuscycle.h"
#include "shell/shellevents.h"
#include "shell/shortcutkeys.h"
#include "shell/windowfit.h"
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

// The shell's keys and their virtual keys, in the shell's key order.
constexpr WORD kShellKeys[][2] = {
    {shell::kKeyLeft, VK_LEFT}, {shell::kKeyRight, VK_RIGHT},   {shell::kKeyUp, VK_UP},
    {shell::kKeyDown, VK_DOWN}, {shell::kKeyReturn, VK_RETURN},
};

HACCEL tab_accelerators() {
    std::vector<ACCEL> keys = {
        {FVIRTKEY, VK_TAB, MainWindow::kCommandNextButton},
        {FVIRTKEY | FSHIFT, VK_TAB, MainWindow::kCommandPreviousButton},
    };
    // The shell's shortcuts, whatever has the focus in the window: the
    // command is the shortcut's place in the table past kCommandShortcuts.
    WORD shortcut_command = MainWindow::kCommandShortcuts;
    for (const shell::Shortcut& shortcut : shell::kShortcuts) {
        keys.push_back({static_cast<BYTE>(FVIRTKEY | FCONTROL | (shortcut.shift ? FSHIFT : 0)),
                        static_cast<WORD>(shortcut.letter), shortcut_command++});
    }
    for (const auto& [key, vk] : kShellKeys) {
        const auto command = static_cast<WORD>(MainWindow::kCommandKeys + 2 * key);
        keys.push_back({FVIRTKEY, vk, command});
        keys.push_back({FVIRTKEY | FSHIFT, vk, static_cast<WORD>(command + 1)});
    }
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

// The window's own density; 96 where the system does not tell.
int dpi_of(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    return dpi >= 1 ? static_cast<int>(dpi) : shell::kLayoutDpi;
}

// Longer than any screen's side.
constexpr int kUnboundedLength = 1 << 20;

// The work area of the monitor the window is on (nearest when it is on
// none); false when the system cannot say.
bool work_area_of(HWND window, RECT& work) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) {
        return false;
    }
    work = info.rcWork;
    return true;
}

// One press, one click: the button class takes the second press of a
// double click for a press of its own and would click twice, so a second
// press presses nothing. What the system calls a second press but the
// window's pairing rule (the reference data) does not, as after a modal
// dialog, reaches the button as the first press it is.
constexpr UINT_PTR kSecondPressIgnored = 1;
LRESULT CALLBACK ignore_second_press(HWND button, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR, DWORD_PTR pairing_data) {
    auto* pairing = reinterpret_cast<shell::PressPairing*>(pairing_data);
    const int control = GetDlgCtrlID(button);
    if (message == WM_LBUTTONDOWN) {
        pairing->first_press(control);
    }
    if (message == WM_LBUTTONDBLCLK) {
        if (pairing->second_press(control)) {
            return 0;
        }
        return DefSubclassProc(button, WM_LBUTTONDOWN, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(button, &ignore_second_press, kSecondPressIgnored);
    }
    return DefSubclassProc(button, message, wparam, lparam);
}

}  // namespace

MainWindow::MainWindow(const shell::WindowSpec& spec, EventQueue& events)
    : events_(events), spec_(spec) {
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
    // The monitor's density and work area are known once the window
    // exists on it: the scale and place that fit, before any control.
    RECT monitor_work{};
    const bool known = work_area_of(window_, monitor_work);
    fit_to_monitor(dpi_of(window_), (known ? monitor_work.left : 0) + shell::kOpeningInset,
                   (known ? monitor_work.top : 0) + shell::kOpeningInset);
    font_ = std::make_unique<ControlFont>(dpi_);
    DragAcceptFiles(window_, TRUE);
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
    const shell::Rect rect = shell::scaled_rect(spec.rect, dpi_);
    HWND child = CreateWindowExW(0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, rect.x,
                                 rect.y, rect.width, rect.height, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.number)),
                                 this_program(), nullptr);
    if (child) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_->handle()), TRUE);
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
                SetWindowSubclass(child, &ignore_second_press, kSecondPressIgnored,
                                  reinterpret_cast<DWORD_PTR>(&pairing_));
                buttons_.push_back(child);
            }
            break;
        case shell::ControlKind::kImage: {
            auto image = std::make_unique<ImageControl>(window_, spec.number, spec.rect, events_,
                                                        dpi_, &pairing_, &pointer_);
            if (image->created()) {
                child = image->window();
                images_[spec.number] = std::move(image);
            }
            break;
        }
    }
    if (child) {
        controls_[spec.number] = child;
        layout_[spec.number] = spec.rect;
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
    const HGDIOBJ before = SelectObject(dc, control_font());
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
    return std::max(1, ControlFont::line_height(control_font()));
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
        case WM_DROPFILES:
            drop_files(reinterpret_cast<HDROP>(wparam));
            return 0;
        case WM_ENABLE:
            // Disabled while a modal dialog or box it owns is up: the next
            // press is a first press, however soon it follows.
            // The pointer goes where it likes meanwhile, and the
            // dialog's loop takes the messages that would tell.
            if (wparam == FALSE) {
                pairing_.dialog_shown();
                pointer_.forget();
            }
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_SHOWWINDOW:
            if (wparam == FALSE) {
                pointer_.forget();  // no longer under the pointer
            }
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_DPICHANGED:
            change_dpi(LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_SETTINGCHANGE:
            if (wparam == SPI_SETWORKAREA) {
                refit_in_place();
            }
            return DefWindowProcW(window_, message, wparam, lparam);
        case WM_DISPLAYCHANGE:
            refit_in_place();
            return DefWindowProcW(window_, message, wparam, lparam);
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
        } else if (code == kFromAccelerator && id >= kCommandKeys + 2 * shell::kKeyLeft &&
                   id <= kCommandKeys + 2 * shell::kKeyReturn + 1) {
            const int offset = id - kCommandKeys;
            events_.push_key(offset / 2, offset % 2 == 1);
        } else if (code == kFromAccelerator && id >= kCommandShortcuts &&
                   id < kCommandShortcuts + std::size(shell::kShortcuts)) {
            events_.push({shell::kShortcuts[id - kCommandShortcuts].event});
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

void MainWindow::drop_files(HDROP drop) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    if (count > 0) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(copied);
        if (copied > 0) {
            events_.push_drop(to_utf8(path));
        }
    }
    DragFinish(drop);
}

void MainWindow::fit_client() {
    // The frame as it stands, which is the system's for this window, so
    // the client area comes out exact whatever the frame's metrics are.
    RECT outer{};
    RECT client{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    const int frame_width = (outer.right - outer.left) - client.right;
    const int frame_height = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0,
                 shell::scaled_length(spec_.client_width, dpi_) + frame_width,
                 shell::scaled_length(spec_.client_height, dpi_) + frame_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool MainWindow::client_fits() const {
    RECT client{};
    GetClientRect(window_, &client);
    return client.right == shell::scaled_length(spec_.client_width, dpi_) &&
           client.bottom == shell::scaled_length(spec_.client_height, dpi_);
}

void MainWindow::lay_out_controls() {
    auto font = std::make_unique<ControlFont>(dpi_);
    for (const auto& [number, child] : controls_) {
        const shell::Rect& layout = layout_.at(number);
        if (const auto image = images_.find(number); image != images_.end()) {
            image->second->set_dpi(dpi_, layout);
            continue;
        }
        const shell::Rect rect = shell::scaled_rect(layout, dpi_);
        SetWindowPos(child, nullptr, rect.x, rect.y, rect.width, rect.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font->handle()), TRUE);
    }
    // The children no longer use the old font.
    font_ = std::move(font);
}

void MainWindow::fit_to_monitor(int monitor_dpi, int wanted_x, int wanted_y) {
    RECT work{};
    if (!work_area_of(window_, work)) {
        // No monitor to fit on: the monitor's scale where the window is.
        work = {wanted_x, wanted_y, wanted_x + kUnboundedLength, wanted_y + kUnboundedLength};
    }
    // The frame as the system draws it for this window now, which is what
    // it adds to the client area at any scale of ours.
    RECT outer{};
    RECT client{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    const shell::FrameSize frame{(outer.right - outer.left) - client.right,
                                 (outer.bottom - outer.top) - client.bottom};
    const shell::WindowFit fit =
        shell::fit_window(spec_.client_width, spec_.client_height, frame,
                          {work.left, work.top, work.right - work.left, work.bottom - work.top},
                          monitor_dpi, wanted_x, wanted_y);
    const bool rescaled = fit.dpi != dpi_;
    dpi_ = fit.dpi;
    if (rescaled && font_) {
        lay_out_controls();
    }
    SetWindowPos(window_, nullptr, fit.outer.x, fit.outer.y, fit.outer.width, fit.outer.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame came out otherwise than measured, the client area
    // still gets its size.
    if (!client_fits()) {
        fit_client();
    }
    if (rescaled) {
        InvalidateRect(window_, nullptr, TRUE);
    }
}

void MainWindow::refit_in_place() {
    RECT outer{};
    GetWindowRect(window_, &outer);
    fit_to_monitor(dpi_of(window_), outer.left, outer.top);
}

void MainWindow::change_dpi(int dpi, const RECT* suggested) {
    if (dpi < 1) {
        return;
    }
    // The system's suggestion puts the window on the monitor it now
    // belongs to, with the frame of that monitor's density.
    if (suggested) {
        SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT outer{};
    GetWindowRect(window_, &outer);
    fit_to_monitor(dpi, outer.left, outer.top);
    InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace rb::platform::win32
