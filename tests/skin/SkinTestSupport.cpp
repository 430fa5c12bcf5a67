/*
 * Builds the colored controls and bars by class name, sized so that each gets a requested client
 * size, and captures what a window paints for WM_ERASEBKGND. EraseCases pairs every name from
 * ColoredClasses with three client sizes to feed parameterised tests, and EraseCaseName turns each
 * pair into a test name. EraseInto fills an off-screen 32-bit picture with kSentinel, sends
 * WM_ERASEBKGND with that picture's DC, and reads the pixels back through DrawIntoPicture, so
 * pixels the window leaves alone keep the sentinel colour. CreateParent supplies the top-level
 * window that the controls are created under.
 */
#include "SkinTestSupport.h"
#include "ColoredControls.h"

namespace skintest {

// Starts from ColoredBars so the four bars come first, then appends the three plain controls,
// giving seven names.
std::vector<std::string> ColoredClasses()
{
    std::vector<std::string> classes = ColoredBars();
    classes.insert(classes.end(), {"CColoredListCtrl", "CColoredProgressCtrl", "CColoredSliderCtrl"});
    return classes;
}

std::vector<std::string> ColoredBars()
{
    return {"CColoredDialogBar", "CColoredReBar", "CColoredStatusBar", "CColoredToolBar"};
}

// Plain controls take their size at creation: the window rectangle starts at the parent's origin,
// has exactly the requested size and uses child ID 100. A failed Create gives nullptr, the same
// failure signal CreateColored uses for an unknown name.
template <class T>
std::unique_ptr<CWnd> CreateControl(DWORD style, CWnd* parent, SIZE client)
{
    auto p = std::make_unique<T>();
    if (!p->Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, client.cx, client.cy), parent, 100))
        return nullptr;
    return p;
}

// A bar made by create, then given a client area of the given size.
template <class T>
std::unique_ptr<CWnd> CreateBar(SIZE client, const std::function<BOOL(T&)>& create)
{
    // Bars work out their own size in Create, so the size is set afterwards. The non-client margin
    // is the window size minus the client size, and it is added to the request: for example, a
    // 330x250 window with a 320x240 client and a request of 80x50 is resized to 90x60.
    auto p = std::make_unique<T>();
    if (!create(*p))
        return nullptr;
    CRect rcWindow, rcClient;
    p->GetWindowRect(&rcWindow);
    p->GetClientRect(&rcClient);
    p->SetWindowPos(NULL, 0, 0, client.cx + rcWindow.Width() - rcClient.Width(),
                    client.cy + rcWindow.Height() - rcClient.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return p;
}

// Matches the exact class name and returns nullptr for an unknown name. The lambdas capture parent
// by reference, which holds because CreateBar calls them before it returns.
std::unique_ptr<CWnd> CreateColored(const std::string& name, CWnd* parent, SIZE client)
{
    if (name == "CColoredDialogBar")
        return CreateBar<CColoredDialogBar>(client, [&](CColoredDialogBar& bar) {
            return bar.Create(parent, IDD_SKIN_TEST_BAR, CBRS_ALIGN_TOP, AFX_IDW_DIALOGBAR);
        });
    if (name == "CColoredReBar")
        return CreateBar<CColoredReBar>(client, [&](CColoredReBar& bar) { return bar.Create(parent); });
    if (name == "CColoredStatusBar")
        return CreateBar<CColoredStatusBar>(client, [&](CColoredStatusBar& bar) { return bar.Create(parent); });
    if (name == "CColoredToolBar")
        return CreateBar<CColoredToolBar>(client, [&](CColoredToolBar& bar) { return bar.CreateEx(parent); });
    if (name == "CColoredListCtrl")
        return CreateControl<CColoredListCtrl>(LVS_REPORT, parent, client);
    if (name == "CColoredProgressCtrl")
        return CreateControl<CColoredProgressCtrl>(0, parent, client);
    if (name == "CColoredSliderCtrl")
        return CreateControl<CColoredSliderCtrl>(TBS_HORZ, parent, client);
    return nullptr;
}

std::unique_ptr<CWnd> CreateParent()
{
    auto p = std::make_unique<CWnd>();
    // A visible popup at 20,20, 500x400, with no owner and a NULL class name; nullptr if creation
    // fails.
    if (!p->CreateEx(0, NULL, "skin test", WS_POPUP | WS_VISIBLE, 20, 20, 500, 400, NULL, NULL))
        return nullptr;
    return p;
}

std::vector<EraseCase> EraseCases()
{
    std::vector<EraseCase> cases;
    // Gives 21 cases: each of the seven classes at 320x240, 80x50 and 0x0.
    for (const std::string& cls : ColoredClasses())
        for (SIZE size : {SIZE{320, 240}, SIZE{80, 50}, SIZE{0, 0}})
            cases.push_back({cls, size});
    return cases;
}

std::string EraseCaseName(const ::testing::TestParamInfo<EraseCase>& info)
{
    // For example, CColoredToolBar at 80x50 becomes CColoredToolBar_80x50; each class and size
    // pair occurs once, so the names are distinct.
    return info.param.cls + "_" + std::to_string(info.param.client.cx) + "x" + std::to_string(info.param.client.cy);
}

winharness::Pixels DrawIntoPicture(int width, int height, const std::function<void(HDC)>& draw)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so the first captured row is the top of the
    // picture.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP hbm = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC hdc = ::CreateCompatibleDC(NULL);
    // The bitmap must be selected before draw runs so that the painting lands in it; the old
    // object is put back before the DC and bitmap are deleted, because GDI does not delete a
    // bitmap that is still selected.
    HGDIOBJ old = ::SelectObject(hdc, hbm);
    draw(hdc);
    winharness::Pixels pixels = winharness::CaptureDC(hdc, 0, 0, width, height);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    ::DeleteObject(hbm);
    return pixels;
}

Erased EraseInto(HWND hWnd)
{
    Erased e;
    ::GetClientRect(hWnd, &e.client);
    // The picture extends 8 pixels past the client area to the right and below, so painting
    // outside the client rectangle shows as non-sentinel pixels there; a 0x0 client still gets an
    // 8x8 picture.
    const int width = e.client.right + 8, height = e.client.bottom + 8;
    e.pixels = DrawIntoPicture(width, height, [&](HDC hdc) {
        // The sentinel fill comes before the erase so that untouched pixels keep kSentinel.
        HBRUSH sentinel = ::CreateSolidBrush(kSentinel);
        RECT all = {0, 0, width, height};
        ::FillRect(hdc, &all, sentinel);
        ::DeleteObject(sentinel);
        // Sent directly with the memory DC as wParam; result keeps the window's answer, which is
        // nonzero when it says it erased the background.
        e.result = ::SendMessageA(hWnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
    });
    return e;
}

} // namespace skintest
