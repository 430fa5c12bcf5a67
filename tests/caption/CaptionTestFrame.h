// A small frame for the caption tests: it answers the caption messages as the
// player's frame does (the request filled red when active, blue when inactive,
// then the icon and every button drawn) and logs every message that reaches it.
#pragma once
#include "TopCaption.h"
#include "WinHarness.h"

#include <vector>

namespace captiontest {

const COLORREF kActiveFill = RGB(255, 0, 0);
const COLORREF kInactiveFill = RGB(0, 0, 255);

struct Logged
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int width;  // the request's size for a caption paint with a request
    int height;
};

class TestFrame : public CFrameWnd
{
public:
    // Created hidden at (100, 100), 400 x 200, with the caption attached; show it yourself.
    explicit TestFrame(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0);
    ~TestFrame() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override; // deletes the frame only with m_bDeleteSelf
    CFrameWnd* GetActiveFrame() override { return m_pActiveFrame ? m_pActiveFrame : this; }

    // Memory of frames that delete themselves is never reused: once deleted it
    // cannot be read or written, so a touch after the end crashes the test.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);

    CTopCaption m_caption;
    std::vector<Logged> m_log;
    bool m_bDeleteSelf = false;
    CFrameWnd* m_pActiveFrame = NULL; // what GetActiveFrame answers; NULL: the frame itself
    int m_nSystemWidth = -1;  // DrawSystemButtons' answer at the last caption paint
    int m_nButtonsWidth = -1; // DrawCaptionButtons' answer at the last caption paint

    size_t Count(UINT message) const;
    // Caption paints with a request, and their wParams.
    std::vector<Logged> Paints() const;
    std::vector<Logged> All(UINT message) const;
    // The caption in window coordinates.
    CRect Caption() const { return CCaptionArea(this); }
    // A button's stored rectangle in screen and in client coordinates.
    CRect ButtonScreen(const CCaptionButton& button) const;
    CPoint CenterScreen(const CCaptionButton& button) const { return ButtonScreen(button).CenterPoint(); }
    CPoint CenterClient(const CCaptionButton& button) const;
};

// Set by every TestFrame destructor.
extern int g_framesDestroyed;

// The frame as the application's main window, shown and active, its caption painted.
void ShowActive(TestFrame& frame);

} // namespace captiontest
