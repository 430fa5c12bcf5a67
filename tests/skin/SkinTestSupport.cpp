#include "SkinTestSupport.h"
#include "ColoredControls.h"

namespace skintest {

std::vector<std::string> ColoredClasses()
{
    return {"CColoredListCtrl", "CColoredProgressCtrl", "CColoredSliderCtrl"};
}

template <class T>
std::unique_ptr<CWnd> CreateControl(DWORD style, CWnd* parent, SIZE client)
{
    auto p = std::make_unique<T>();
    if (!p->Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, client.cx, client.cy), parent, 100))
        return nullptr;
    return p;
}

std::unique_ptr<CWnd> CreateColored(const std::string& name, CWnd* parent, SIZE client)
{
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
    if (!p->CreateEx(0, NULL, "skin test", WS_POPUP | WS_VISIBLE, 20, 20, 500, 400, NULL, NULL))
        return nullptr;
    return p;
}

std::vector<EraseCase> EraseCases()
{
    std::vector<EraseCase> cases;
    for (const std::string& cls : ColoredClasses())
        for (SIZE size : {SIZE{320, 240}, SIZE{80, 50}, SIZE{0, 0}})
            cases.push_back({cls, size});
    return cases;
}

std::string EraseCaseName(const ::testing::TestParamInfo<EraseCase>& info)
{
    return info.param.cls + "_" + std::to_string(info.param.client.cx) + "x" + std::to_string(info.param.client.cy);
}

winharness::Pixels DrawIntoPicture(int width, int height, const std::function<void(HDC)>& draw)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP hbm = ::CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC hdc = ::CreateCompatibleDC(NULL);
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
    const int width = e.client.right + 8, height = e.client.bottom + 8;
    e.pixels = DrawIntoPicture(width, height, [&](HDC hdc) {
        HBRUSH sentinel = ::CreateSolidBrush(kSentinel);
        RECT all = {0, 0, width, height};
        ::FillRect(hdc, &all, sentinel);
        ::DeleteObject(sentinel);
        e.result = ::SendMessageA(hWnd, WM_ERASEBKGND, (WPARAM)hdc, 0);
    });
    return e;
}

} // namespace skintest
