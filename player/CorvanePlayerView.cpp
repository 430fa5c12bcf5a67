/*
 * Plays the document's file through the library's Midi calls and keeps the form's controls in step
 * with it. OnUpdate does the one-time setup (channel rows, button pictures) on its first call,
 * then shows the file name and starts play through OnPlay. PlayFile starts the library and the
 * display timer, and each tick of that timer calls UpdateDisplay, which reads the library's state
 * into the controls. The buttons and the frame's caption messages reach the same transport
 * handlers. An MM_MCINOTIFY message and the two recent-list buttons move m_nRecentIndex and call
 * PlayRecentItem, which chooses an entry of the application's recent list by the profile's
 * settings.
 */
#include "CorvanePlayerView.h"

#include <mmsystem.h>

#include "CorvanePlayer.h"
#include "TopCaption.h"
#include "PlayerProfile.h"
#include "Resource.h"
#include "Skin.h"
#include "TembrelDLL.h"

IMPLEMENT_DYNCREATE(CCorvanePlayerView, CFormView)

BEGIN_MESSAGE_MAP(CCorvanePlayerView, CFormView)
    ON_COMMAND(ID_CANCEL_INPLACE, OnCancelInPlace)
    ON_COMMAND(IDC_BACKWARD, OnBackward)
    ON_COMMAND(IDC_PLAY, OnPlay)
    ON_COMMAND(IDC_PAUSE, OnPause)
    ON_COMMAND(IDC_STOP, OnStop)
    ON_COMMAND(IDC_FORWARD, OnForward)
    ON_WM_TIMER()
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_POSITION, OnReleasedCapturePosition)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_SPEED, OnReleasedCaptureSpeed)
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR()
    ON_MESSAGE(MM_MCINOTIFY, OnMciNotify)
    ON_MESSAGE(WM_PLAYER_BACKWARD, OnCaptionBackward)
    ON_MESSAGE(WM_PLAYER_PLAY, OnCaptionPlay)
    ON_MESSAGE(WM_PLAYER_PAUSE, OnCaptionPause)
    ON_MESSAGE(WM_PLAYER_STOP, OnCaptionStop)
    ON_MESSAGE(WM_PLAYER_FORWARD, OnCaptionForward)
    ON_COMMAND(IDC_RECENT_PREVIOUS, OnRecentPrevious)
    ON_COMMAND(IDC_RECENT_NEXT, OnRecentNext)
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_POSITION, OnCustomDrawPosition)
END_MESSAGE_MAP()

namespace {

// One list row per channel, 0 to 15; every loop below uses the same number for the row and for the
// library's channel.
const int kChannels = 16;
// The row image for a channel at level 0, and for every row when no piece is loaded; LevelImage's
// other images start above it, at 3.
const int kImageSilent = 2;

// The seven bitmap buttons in the order their pictures are set.
struct ButtonBitmap
{
    // A pointer to member, so one static table can name a button of whichever view applies it.
    CButton CCorvanePlayerView::*button;
    UINT bitmap;
};
// Entry i's bitmap goes into m_pButtonBitmaps[i]; the loop runs to BUTTON_BITMAPS, so the table
// must hold that many entries.
const ButtonBitmap kButtonBitmaps[] = {
    {&CCorvanePlayerView::m_btnPlay, IDB_PLAY},
    {&CCorvanePlayerView::m_btnBackward, IDB_BACKWARD},
    {&CCorvanePlayerView::m_btnRecentPrevious, IDB_PREVIOUS_RECENT},
    {&CCorvanePlayerView::m_btnPause, IDB_PAUSE},
    {&CCorvanePlayerView::m_btnForward, IDB_FORWARD},
    {&CCorvanePlayerView::m_btnRecentNext, IDB_NEXT_RECENT},
    {&CCorvanePlayerView::m_btnStop, IDB_STOP},
};

// An int from the profile's settings section, or nDefault when the entry is absent.
int ProfileInt(LPCSTR lpszEntry, int nDefault)
{
    return (int)AfxGetApp()->GetProfileInt(PROFILE_SETTINGS, lpszEntry, nDefault);
}

// Changes only the image of the row's first column; its text and item data stay.
void SetRowImage(CListCtrl& list, int nRow, int nImage)
{
    list.SetItem(nRow, 0, LVIF_IMAGE, NULL, nImage, 0, 0, 0);
}

} // namespace

CCorvanePlayerView::CCorvanePlayerView() : CFormView(IDD) {}

CCorvanePlayerView::~CCorvanePlayerView()
{
    MidiStop();
    // The slots are null until SetupButtonBitmaps has run, and deleting null does nothing, so a
    // view that never had its first update is also handled here.
    for (CBitmap* pBitmap : m_pButtonBitmaps)
        delete pBitmap;
    if (m_pListImages) {
        m_pListImages->Detach(); // the channel list destroyed its image list with its window
        delete m_pListImages;
    }
}

// Whole seconds, truncated, split into hours, minutes and seconds; hours do not wrap, so 100 hours
// or more prints more digits.
CString CCorvanePlayerView::TimeText(DWORD dwMilliseconds)
{
    if (dwMilliseconds == 0xFFFFFFFF)
        return "99:99:99";
    // For example 3,725,500 ms gives 3725 s, which is 1 hour, 62 % 60 = 2 minutes and 5 seconds:
    // "01:02:05".
    const DWORD s = dwMilliseconds / 1000;
    char text[32];
    wsprintfA(text, "%02d:%02d:%02d", (int)(s / 3600), (int)((s / 60) % 60), (int)(s % 60));
    return text;
}

int CCorvanePlayerView::LevelImage(BYTE level)
{
    // Only the low seven bits count, giving a level from 0 to 127.
    const int nLevel = level & 0x7F;
    // Levels 1 to 127 map to images 3 to 10: 1 gives 3 + 7 / 127 = 3, 64 gives 3 + 448 / 127 = 6,
    // 127 gives 10.
    return nLevel == 0 ? kImageSilent : 3 + (7 * nLevel) / 127;
}

CString CCorvanePlayerView::DocumentPath() const
{
    // Empty when the view has no document; RefreshFileName and PlayFile treat an empty path as no
    // file.
    return GetDocument() ? CString(GetDocument()->GetPathName()) : CString();
}

// Subclasses each control into its field; the fields can be used only after this exchange has run,
// which the form's initial update does.
void CCorvanePlayerView::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECENT_PREVIOUS, m_btnRecentPrevious);
    DDX_Control(pDX, IDC_RECENT_NEXT, m_btnRecentNext);
    DDX_Control(pDX, IDC_FORWARD, m_btnForward);
    DDX_Control(pDX, IDC_CHANNELS, m_listChannels);
    DDX_Control(pDX, IDC_BACKWARD, m_btnBackward);
    DDX_Control(pDX, IDC_TOTAL, m_editTotal);
    DDX_Control(pDX, IDC_PAUSE, m_btnPause);
    DDX_Control(pDX, IDC_PLAY, m_btnPlay);
    DDX_Control(pDX, IDC_ELAPSED, m_editElapsed);
    DDX_Control(pDX, IDC_STOP, m_btnStop);
    DDX_Control(pDX, IDC_STATE, m_editState);
    DDX_Control(pDX, IDC_SPEED, m_sliderSpeed);
    DDX_Control(pDX, IDC_POSITION, m_sliderPosition);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_FILENAME, m_editFileName);
}

void CCorvanePlayerView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The frame's layout is recalculated first, so that the resize below fits the frame around the
    // form together with its bars.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout(TRUE);
    ResizeParentToFit(TRUE);
}

// Runs on every document update, including each open, so every update restarts play from the
// document's path.
void CCorvanePlayerView::OnUpdate(CView*, LPARAM, CObject*)
{
    // InitOnce must come before RefreshFileName, because ShowChannelPrograms writes into the rows
    // that SetupChannelList creates.
    InitOnce();
    RefreshFileName();
    OnPlay();
}

void CCorvanePlayerView::InitOnce()
{
    // The flag keeps the column, the 16 rows and the button bitmaps from being created a second
    // time.
    if (!m_bFirstUpdate)
        return;
    SetupChannelList();
    SetupButtonBitmaps();
    RefreshFileName();
    m_bFirstUpdate = 0;
}

void CCorvanePlayerView::RefreshFileName()
{
    const CString strPath = DocumentPath();
    // "No File" is written first and replaced only when there is a path; the channel rows are
    // refreshed only in that case.
    m_editFileName.SetWindowText("No File");
    if (!strPath.IsEmpty()) {
        m_editFileName.SetWindowText(strPath);
        ShowChannelPrograms();
    }
}

void CCorvanePlayerView::SetupChannelList()
{
    // Images 16 pixels wide, the list growing by 14, no mask colour.
    m_imageList.Create(IDB_CHANNELS, 16, 14, CLR_NONE);
    // A second image list made from the first; the list control shows this copy and, as the
    // destructor notes, destroys it with its window.
    m_pListImages = new CImageList;
    m_pListImages->Create(&m_imageList);
    m_listChannels.SetImageList(m_pListImages, LVSIL_SMALL);
    m_listChannels.InsertColumn(0, "Chan", LVCFMT_LEFT, 128);
    m_listChannels.DeleteAllItems();
    // Redraw stays off while the 16 rows go in; each row's item data is its channel number.
    m_listChannels.SetRedraw(FALSE);
    for (int i = 0; i < kChannels; ++i) {
        // Empty text and image 0 until ShowChannelPrograms or UpdateDisplay sets the row's level
        // image.
        m_listChannels.InsertItem(LVIF_TEXT | LVIF_IMAGE, i, "", 0, 0, 0, 0);
        m_listChannels.SetItemData(i, (DWORD_PTR)i);
    }
    m_listChannels.SetRedraw(TRUE);
    m_listChannels.Invalidate();
}

void CCorvanePlayerView::SetupButtonBitmaps()
{
    // The view owns each bitmap and deletes it in the destructor; the button receives only the
    // handle.
    for (int i = 0; i < BUTTON_BITMAPS; ++i) {
        CButton& button = this->*kButtonBitmaps[i].button;
        m_pButtonBitmaps[i] = new CBitmap;
        m_pButtonBitmaps[i]->LoadBitmap(kButtonBitmaps[i].bitmap);
        button.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)m_pButtonBitmaps[i]->GetSafeHandle());
        SizeButtonToBitmap(m_pButtonBitmaps[i], &button);
    }
}

// Keeps the button's top-left corner and gives it the bitmap's size plus 4 pixels each way, so a
// 24×20 bitmap makes a 28×24 button.
void CCorvanePlayerView::SizeButtonToBitmap(CBitmap* pBitmap, CButton* pButton)
{
    BITMAP info = {};
    // A picture that failed to load leaves the button as the form made it.
    if (!pBitmap->GetObject(sizeof info, &info) || info.bmWidth == 0)
        return;
    CRect rect;
    pButton->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child takes the parent's
    // client coordinates.
    ScreenToClient(&rect);
    pButton->MoveWindow(rect.left, rect.top, info.bmWidth + 4, info.bmHeight + 4, TRUE);
}

void CCorvanePlayerView::ShowChannelPrograms()
{
    // The 16 rows change together: the list is drawn once, after them.
    m_listChannels.SetRedraw(FALSE);
    for (int i = 0; i < kChannels; ++i) {
        // With a library object a row gets its level image and program name (empty when the
        // library returns NULL); without one it gets the silent image and "N/A".
        if (MidiObject()) {
            BYTE note = 0, level = 0;
            MidiGetCurrentNoteAndVolume(i, &note, &level);
            SetRowImage(m_listChannels, i, LevelImage(level));
            const char* pszProgram = MidiGetChannelProgram(i);
            m_listChannels.SetItemText(i, 0, pszProgram ? pszProgram : "");
        } else {
            SetRowImage(m_listChannels, i, kImageSilent);
            m_listChannels.SetItemText(i, 0, "N/A");
        }
    }
    m_listChannels.SetRedraw(TRUE);
    m_listChannels.Invalidate();
}

// Runs on each display timer tick. Slider and progress ranges are in whole seconds of the piece's
// length.
void CCorvanePlayerView::UpdateDisplay()
{
    DWORD dwTotal = 0;
    if (MidiObject()) {
        dwTotal = MidiGetMaximumHMS();
        const int nSeconds = (int)(dwTotal / 1000);
        m_progress.SetRange32(0, nSeconds);
        // A slider's range and position are set only when its range differs, so ordinary ticks
        // leave a thumb the user has placed where it is.
        if (m_sliderPosition.GetRangeMin() != 0 || m_sliderPosition.GetRangeMax() != nSeconds) {
            m_sliderPosition.SetRange(0, nSeconds, FALSE);
            m_sliderPosition.SetPos(0);
        }
        // The speed slider runs from 0 to 100; its value goes to MidiSetSpeed when the thumb is
        // released.
        if (m_sliderSpeed.GetRangeMin() != 0 || m_sliderSpeed.GetRangeMax() != 100) {
            m_sliderSpeed.SetRange(0, 100, FALSE);
            m_sliderSpeed.SetPos(0);
        }
        m_progress.SetRange32(0, nSeconds);
        // The three states are checked in order: when more than one holds, the last text written
        // stays, and when none holds, the previous text stays.
        if (MidiIsPlaying())
            m_editState.SetWindowText("Playing");
        if (MidiIsPaused())
            m_editState.SetWindowText("Paused");
        if (MidiIsStopped())
            m_editState.SetWindowText("Stopped");
    } else {
        m_editState.SetWindowText("Empty");
    }

    // The progress bar takes whole seconds, so 95,400 ms sets it to 95.
    const DWORD dwTime = MidiObject() ? MidiGetTime() : 0;
    m_progress.SetPos((int)(dwTime / 1000));
    m_editElapsed.SetWindowText(TimeText(dwTime));
    // dwTotal is set only in the branch with a library object, which the same test chooses here.
    m_editTotal.SetWindowText(MidiObject() ? TimeText(dwTotal) : CString("99:99:99"));

    // Each tick changes only the level images; program names come from ShowChannelPrograms, and
    // without a library object the names are cleared.
    for (int i = 0; i < kChannels; ++i) {
        if (MidiObject()) {
            BYTE note = 0, level = 0;
            MidiGetCurrentNoteAndVolume(i, &note, &level);
            SetRowImage(m_listChannels, i, LevelImage(level));
        } else {
            SetRowImage(m_listChannels, i, kImageSilent);
            m_listChannels.SetItemText(i, 0, "");
        }
    }
}

// The device number is the stored position in the device list, passed to the library unchanged.
void CCorvanePlayerView::PlayFile(CString strPath)
{
    m_editFileName.SetWindowText("No File");
    if (strPath.IsEmpty())
        return;
    m_editFileName.SetWindowText(strPath);
    const int nDevice = ProfileInt(PROFILE_DEVICE, PROFILE_DEVICE_DEFAULT);
    // "Play Recent" takes precedence: a file loops only with "Play Loop" on and "Play Recent" off.
    if (ProfileInt(PROFILE_PLAY_RECENT, PROFILE_PLAY_RECENT_DEFAULT) != 0)
        MidiPlayFile(m_hWnd, strPath, nDevice); // the recent list does the looping
    else if (ProfileInt(PROFILE_PLAY_LOOP, PROFILE_PLAY_LOOP_DEFAULT) != 0)
        MidiPlayFileAndLoop(m_hWnd, strPath, nDevice);
    else
        MidiPlayFile(m_hWnd, strPath, nDevice);
    // The rows are filled after the library has started, so names and levels come from the new
    // file.
    ShowChannelPrograms();
    // SetTimer with an id already in use replaces that timer; UpdateDisplay then runs every
    // DISPLAY_PERIOD ms.
    SetTimer(DISPLAY_TIMER, DISPLAY_PERIOD);
}

void CCorvanePlayerView::PlayRecentItem()
{
    // A negative index (Previous at the first entry) becomes 0, so that button then replays the
    // newest entry.
    if (m_nRecentIndex < 0)
        m_nRecentIndex = 0;
    // With "Play Recent" off nothing plays, but the index keeps its move.
    if (ProfileInt(PROFILE_PLAY_RECENT, PROFILE_PLAY_RECENT_DEFAULT) == 0)
        return;
    const CString* recent = static_cast<CCorvanePlayerApp*>(AfxGetApp())->m_recentFiles;
    // Loop on: an index past the list or at an empty entry wraps to 0, so with entries 0 to 2
    // filled, index 3 plays entry 0. Loop off: past the list nothing plays, and an empty entry
    // reaches PlayFile, which shows "No File".
    if (ProfileInt(PROFILE_PLAY_LOOP, PROFILE_PLAY_LOOP_DEFAULT) != 0) {
        if (m_nRecentIndex >= PLAYER_RECENT_FILES || recent[m_nRecentIndex].IsEmpty())
            m_nRecentIndex = 0;
    } else if (m_nRecentIndex >= PLAYER_RECENT_FILES) {
        return;
    }
    PlayFile(recent[m_nRecentIndex]);
}

void CCorvanePlayerView::OnTimer(UINT_PTR nIDEvent)
{
    // Other timer ids go only to the base class.
    if (nIDEvent == DISPLAY_TIMER)
        UpdateDisplay();
    CFormView::OnTimer(nIDEvent);
}

void CCorvanePlayerView::OnPlay()
{
    // The timer is killed and the library stopped before the new start; PlayFile restarts the
    // timer only for a non-empty path, so without a document the display stops updating.
    KillTimer(DISPLAY_TIMER);
    MidiStop();
    PlayFile(DocumentPath());
}

void CCorvanePlayerView::OnStop()
{
    MidiStop(); // the timer goes on, so the display shows "Stopped"
}

void CCorvanePlayerView::OnPause()
{
    // Toggles between pause and resume; when stopped, nothing happens.
    if (!MidiObject())
        return;
    if (MidiIsPlaying())
        MidiPause();
    else if (MidiIsPaused())
        MidiResume();
}

void CCorvanePlayerView::OnBackward()
{
    if (!MidiObject())
        return;
    // Thirty seconds back, not below 0: at 20,500 ms the target is 20 - 30 = -10, so 0.
    const int nSeconds = (int)(MidiGetTime() / 1000) - 30;
    MidiSlide(nSeconds < 0 ? 0 : nSeconds);
}

void CCorvanePlayerView::OnForward()
{
    // Thirty seconds on, in whole seconds: 95,400 ms gives 125.
    if (MidiObject())
        MidiSlide((int)(MidiGetTime() / 1000 + 30));
}

// Acts when the thumb is released, not while it is dragged; the slider's positions are seconds, as
// UpdateDisplay ranges them.
void CCorvanePlayerView::OnReleasedCapturePosition(NMHDR*, LRESULT* pResult)
{
    if (MidiObject())
        MidiSlide(m_sliderPosition.GetPos());
    *pResult = 0;
}

void CCorvanePlayerView::OnReleasedCaptureSpeed(NMHDR*, LRESULT* pResult)
{
    if (MidiObject())
        MidiSetSpeed(m_sliderSpeed.GetPos());
    *pResult = 0;
}

// Default drawing at every stage; no per-item notifications are asked for.
void CCorvanePlayerView::OnCustomDrawPosition(NMHDR*, LRESULT* pResult)
{
    *pResult = CDRF_DODEFAULT;
}

BOOL CCorvanePlayerView::OnEraseBkgnd(CDC* pDC)
{
    // The skin paints first; the base erase runs only when the skin returns FALSE.
    return SkinEraseBackground(this, pDC) || CFormView::OnEraseBkgnd(pDC);
}

HBRUSH CCorvanePlayerView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base brush is computed first and handed to SkinOrBase, which chooses what to return.
    return SkinOrBase(CFormView::OnCtlColor(pDC, pWnd, nCtlColor), pDC, pWnd, nCtlColor);
}

LRESULT CCorvanePlayerView::OnMciNotify(WPARAM, LPARAM)
{
    // Every MM_MCINOTIFY moves to the next entry whatever its notify code; with "Play Recent" off
    // the index still advances though nothing plays.
    ++m_nRecentIndex;
    PlayRecentItem();
    return 0;
}

void CCorvanePlayerView::OnRecentPrevious()
{
    // The index may reach -1 here; PlayRecentItem brings it back to 0.
    --m_nRecentIndex;
    PlayRecentItem();
}

void CCorvanePlayerView::OnRecentNext()
{
    ++m_nRecentIndex;
    PlayRecentItem();
}

LRESULT CCorvanePlayerView::OnCaptionBackward(WPARAM, LPARAM)
{
    // The caption's transport messages, forwarded by the main frame, run the same handlers as the
    // buttons.
    OnBackward();
    return 0;
}

LRESULT CCorvanePlayerView::OnCaptionPlay(WPARAM, LPARAM)
{
    OnPlay();
    return 0;
}

LRESULT CCorvanePlayerView::OnCaptionPause(WPARAM, LPARAM)
{
    OnPause();
    return 0;
}

LRESULT CCorvanePlayerView::OnCaptionStop(WPARAM, LPARAM)
{
    OnStop();
    return 0;
}

LRESULT CCorvanePlayerView::OnCaptionForward(WPARAM, LPARAM)
{
    OnForward();
    return 0;
}

void CCorvanePlayerView::OnCancelInPlace()
{
    // Only a COleServerDoc document can leave in-place activation; the UI is deactivated without
    // undo.
    if (COleServerDoc* pDoc = dynamic_cast<COleServerDoc*>(GetDocument()))
        pDoc->OnDeactivateUI(FALSE);
}

// Printed and previewed pages are blank.
BOOL CCorvanePlayerView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CCorvanePlayerView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CCorvanePlayerView::OnPrint(CDC*, CPrintInfo*) {}
void CCorvanePlayerView::OnEndPrinting(CDC*, CPrintInfo*) {}
