// Shared by the skin tests: the colored classes by name, erasing a window into
// a picture, and the control-colour messages.
#pragma once
#include "Framework.h"
#include "WinHarness.h"

#include <memory>
#include <string>
#include <vector>

namespace skintest {

// Painted into every picture before the erase; what is still this was not touched.
const COLORREF kSentinel = RGB(1, 2, 3);

// The names of the colored classes that exist, and one of them made as a child
// of parent with a client area of the given size (the bars are sized after creation).
std::vector<std::string> ColoredClasses();
std::unique_ptr<CWnd> CreateColored(const std::string& name, CWnd* parent, SIZE client);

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
