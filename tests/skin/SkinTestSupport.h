// Shared by the skin tests: the colored classes by name, erasing a window into
// a picture, and the control-colour messages.
#pragma once
#include "Framework.h"
#include "SkinTestBar.h"
#include "WinHarness.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace skintest {

// Painted into every picture before the erase; what is still this was not touched.
const COLORREF kSentinel = RGB(1, 2, 3);

// The names of the colored classes (the bars first), and one of them made as a
// child of parent with a client area of the given size (the bars are sized after
// creation; the dialog bar is made from the template IDD_SKIN_TEST_BAR).
std::vector<std::string> ColoredClasses();
std::vector<std::string> ColoredBars();
std::unique_ptr<CWnd> CreateColored(const std::string& name, CWnd* parent, SIZE client);

// Every colored class at client sizes larger and smaller than the picture and empty.
struct EraseCase
{
    std::string cls;
    SIZE client;
};
std::vector<EraseCase> EraseCases();
std::string EraseCaseName(const ::testing::TestParamInfo<EraseCase>& info);
inline std::ostream& operator<<(std::ostream& os, const EraseCase& c)
{
    return os << c.cls << " " << c.client.cx << "x" << c.client.cy;
}

// What draw paints into a 32-bit picture of that size.
winharness::Pixels DrawIntoPicture(int width, int height, const std::function<void(HDC)>& draw);

// A top-level framework window to hold the controls.
std::unique_ptr<CWnd> CreateParent();

// The window's WM_ERASEBKGND into a 32-bit picture 8 pixels larger than its
// client area each way, filled with kSentinel first.
struct Erased
{
    LRESULT result = 0;
    CRect client;
    winharness::Pixels pixels;
};
Erased EraseInto(HWND hWnd);

// The seven control-colour messages, by control type.
inline UINT CtlColorMessage(UINT nCtlColor) { return WM_CTLCOLORMSGBOX + nCtlColor; }

} // namespace skintest
