// caption_bench: what the custom caption costs per non-client paint.
//
//   plain     WM_NCPAINT of a window without the painter (Windows draws the caption)
//   cached    WM_NCPAINT of the same window with the painter, its bitmap cached (one copy)
//   render    a caption state update: the cache dropped, the frame paints a new
//             bitmap (fill, icon, nine buttons) and it is copied to the screen
//
// Each figure is the median of 9 rounds of 100 paints, in microseconds per paint;
// the ratios are to the plain paint of the same run.
#include "TopCaption.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

CWinApp g_app;

class BenchFrame : public CFrameWnd
{
public:
    explicit BenchFrame(bool bPainter)
    {
        LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(WHITE_BRUSH),
                                         ::LoadIconA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(128)));
        CreateEx(0, cls, "Caption bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 200, NULL, NULL);
        if (bPainter)
            m_caption.AttachToFrame(this, WM_CAPTIONPAINT);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CAPTIONPAINT) {
            if (CaptionPaintRequest* q = (CaptionPaintRequest*)lParam) {
                FillSolidBox(q->m_pDC, 0, 0, q->m_nWidth, q->m_nHeight,
                             wParam ? GetSysColor(COLOR_ACTIVECAPTION) : GetSysColor(COLOR_INACTIVECAPTION));
                const int left = m_caption.DrawIcon(q);
                const int right = m_caption.DrawCaptionButtons(q);
                CRect text(left + 2, 0, q->m_nWidth - right - 4, q->m_nHeight);
                q->m_pDC->SetBkMode(TRANSPARENT);
                q->m_pDC->SetTextColor(RGB(255, 255, 255));
                q->m_pDC->DrawText(CString("Caption bench"), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
            }
            return 0;
        }
        if (message == WM_CAPTIONPREPAINT)
            return 0;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    CTopCaption m_caption;
};

double Now()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1e6 / (double)freq.QuadPart;
}

// Rounds of the three kinds interleaved, so a busy machine slows all alike.
std::vector<double> Medians(const std::vector<std::function<void()>>& paints)
{
    const int kRounds = 9, kPaints = 100;
    std::vector<std::vector<double>> rounds(paints.size());
    for (int r = 0; r < kRounds; ++r) {
        for (size_t k = 0; k < paints.size(); ++k) {
            const double start = Now();
            for (int i = 0; i < kPaints; ++i)
                paints[k]();
            GdiFlush();
            rounds[k].push_back((Now() - start) / kPaints);
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& r : rounds) {
        std::sort(r.begin(), r.end());
        medians.push_back(r[kRounds / 2]);
    }
    return medians;
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

} // namespace

int main()
{
    BenchFrame plain(false);
    BenchFrame skinned(true);
    if (!plain.m_hWnd || !skinned.m_hWnd) {
        printf("caption_bench: no window (is there a display?)\n");
        return 1;
    }
    g_app.m_pMainWnd = &skinned;
    skinned.SetForegroundWindow();
    Pump();
    skinned.SendMessage(WM_NCPAINT, 1, 0);
    plain.SendMessage(WM_NCACTIVATE, TRUE, 0); // both drawn active

    // A client point away from every button: each move is a state update, a full render.
    const LPARAM away = MAKELPARAM(50, 50);
    const std::vector<double> t = Medians({[&] { plain.SendMessage(WM_NCPAINT, 1, 0); },
                                           [&] { skinned.SendMessage(WM_NCPAINT, 1, 0); },
                                           [&] { skinned.SendMessage(WM_MOUSEMOVE, 0, away); }});

    printf("caption paint under Wine, 500 x 200 frame, median of 9 rounds of 100 paints (us per paint)\n");
    printf("%-46s %10s %8s\n", "what", "us", "ratio");
    printf("%-46s %10.1f %8.2f\n", "plain window, WM_NCPAINT (Windows' caption)", t[0], 1.0);
    printf("%-46s %10.1f %8.2f\n", "painter, WM_NCPAINT, caption cached", t[1], t[1] / t[0]);
    printf("%-46s %10.1f %8.2f\n", "painter, state update: full caption render", t[2], t[2] / t[0]);
    return 0;
}
