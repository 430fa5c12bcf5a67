/*
 * An in-process OLE container for the tests, made of a visible top-level frame window and a child
 * site window. TestContainer serves as the client site and in-place site, and the nested Frame
 * serves as the in-place frame. The server reaches the Frame and the position rectangle through
 * GetWindowContext. Frame records the border space, menu and descriptor calls in fields that the
 * tests read afterwards. With docObjectSite set, the site also answers for IOleDocumentSite, and
 * ActivateMe then creates, UI-activates, sizes and shows the view itself, keeping it in
 * activatedView.
 */
#include "TestContainer.h"

// Records command ids sent to the frame only. The container pointer comes from GWLP_USERDATA,
// which is zero until the constructor sets it, so earlier messages go straight to the default
// procedure.
static LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* container = (TestContainer*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (msg == WM_COMMAND && container && hwnd == container->frame())
        container->frameCommands.push_back(LOWORD(wParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The static atom makes registration happen on the first call only; later calls just return the
// class name.
static const char* RegisterContainerClass()
{
    static ATOM atom;
    if (!atom) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ContainerProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hCursor = LoadCursor(NULL, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "TestContainerWindow";
        atom = RegisterClassA(&wc);
    }
    return "TestContainerWindow";
}

TestContainer::TestContainer()
{
    const char* cls = RegisterContainerClass();
    m_hwndFrame = CreateWindowExA(0, cls, "Container", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20,
                                  640, 480, NULL, NULL, GetModuleHandleA(NULL), NULL);
    // The back pointer lets ContainerProc record the frame's commands.
    SetWindowLongPtrA(m_hwndFrame, GWLP_USERDATA, (LONG_PTR)this);
    // The site is a child of the frame, 80 pixels down and 600 by 360; the server's view and
    // resize windows go inside it.
    m_hwndSite = CreateWindowExA(0, cls, "Site", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 80, 600, 360,
                                 m_hwndFrame, NULL, GetModuleHandleA(NULL), NULL);
    frameObject = new Frame(m_hwndFrame);
}

// Releases a view the test left open, then destroys the frame, which also destroys the site as its
// child.
TestContainer::~TestContainer()
{
    if (activatedView)
        activatedView->Release();
    DestroyWindow(m_hwndFrame);
    delete frameObject;
}

// IOleDocumentSite is answered only when docObjectSite is set, so otherwise the server sees a
// plain in-place container.
STDMETHODIMP TestContainer::QueryInterface(REFIID riid, void** ppv)
{
    *ppv = NULL;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleDocumentSite && docObjectSite)
        *ppv = static_cast<IOleDocumentSite*>(this);
    else
        return E_NOINTERFACE;
    return S_OK;
}

// No document window is given, so the object works with the frame alone; the clip rectangle equals
// the position, and no accelerators are offered.
STDMETHODIMP TestContainer::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                             LPRECT lprcPosRect, LPRECT lprcClipRect,
                                             LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    *ppFrame = frameObject;
    *ppDoc = NULL;
    *lprcPosRect = m_rcPos;
    *lprcClipRect = m_rcPos;
    lpFrameInfo->fMDIApp = FALSE;
    lpFrameInfo->hwndFrame = m_hwndFrame;
    lpFrameInfo->haccel = NULL;
    lpFrameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP TestContainer::ActivateMe(IOleDocumentView*)
{
    // A DocObject container makes the view itself.
    IOleDocument* pDoc = NULL;
    if (!object || FAILED(object->QueryInterface(IID_IOleDocument, (void**)&pDoc)))
        return E_FAIL;
    // The view is created with this site and stored in activatedView, where tests and the
    // destructor find it.
    HRESULT hr = pDoc->CreateView(this, NULL, 0, &activatedView);
    pDoc->Release();
    if (FAILED(hr))
        return hr;
    // The order is UI-activate, set the rectangle, show; the first failure stops the chain and is
    // returned.
    hr = activatedView->UIActivate(TRUE);
    if (SUCCEEDED(hr))
        hr = activatedView->SetRect(&m_rcPos);
    if (SUCCEEDED(hr))
        hr = activatedView->Show(TRUE);
    return hr;
}

STDMETHODIMP TestContainer::Frame::QueryInterface(REFIID riid, void** ppv)
{
    *ppv = NULL;
    if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow ||
        riid == IID_IOleInPlaceFrame) {
        *ppv = static_cast<IOleInPlaceFrame*>(this);
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP TestContainer::Frame::GetBorder(LPRECT lprectBorder)
{
    // The whole client area of the frame is offered as room for bars.
    GetClientRect(hwndFrame, lprectBorder);
    return S_OK;
}

STDMETHODIMP TestContainer::Frame::SetBorderSpace(LPCBORDERWIDTHS pborderwidths)
{
    // NULL, which gives border space back, is recorded as -1 on every side so that tests can tell
    // it from a zero request.
    border = pborderwidths ? *pborderwidths : BORDERWIDTHS{-1, -1, -1, -1};
    return S_OK;
}

STDMETHODIMP TestContainer::Frame::InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths)
{
    // The container's groups: File (0), Container (2), Window (4).
    static const char* const names[] = {"&File", "&Container", "&Window"};
    int pos = 0;
    insertMenusOk = true;
    for (int g = 0; g < 3; ++g) {
        HMENU hPopup = CreatePopupMenu();
        AppendMenuA(hPopup, MF_STRING, 100 + g, names[g]);
        // A failed insertion leaves that group's width at 0 and clears insertMenusOk for the tests
        // to read.
        if (!InsertMenuA(hmenuShared, pos, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)hPopup, names[g])) {
            DestroyMenu(hPopup);
            insertMenusOk = false;
            lpMenuWidths->width[g * 2] = 0;
            continue;
        }
        lpMenuWidths->width[g * 2] = 1;
        ++pos; // the object's groups are still empty: the next container group follows
    }
    return S_OK;
}

STDMETHODIMP TestContainer::Frame::SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject)
{
    sharedMenu = hmenuShared;
    // NULL removes the frame's menu and its descriptor.
    if (!hmenuShared) {
        ::SetMenu(hwndFrame, NULL);
        OleSetMenuDescriptor(NULL, hwndFrame, NULL, NULL, NULL);
        return S_OK;
    }
    menuBar.clear();
    int n = GetMenuItemCount(hmenuShared);
    // menuReadable is true only when the shared menu's items can be counted from this process.
    menuReadable = n > 0;
    for (int i = 0; i < n; ++i) {
        char text[64] = "";
        GetMenuStringA(hmenuShared, i, text, sizeof text, MF_BYPOSITION);
        menuBar.push_back(text);
    }
    ::SetMenu(hwndFrame, hmenuShared);
    // descriptorSet records whether a descriptor was given and OleSetMenuDescriptor accepted it
    // for the frame.
    descriptorSet = holemenu && SUCCEEDED(OleSetMenuDescriptor(holemenu, hwndFrame, hwndActiveObject, NULL, NULL));
    return S_OK;
}

STDMETHODIMP TestContainer::Frame::RemoveMenus(HMENU hmenuShared)
{
    // Our popups are the ones left: every item of the shared menu.
    for (int i = GetMenuItemCount(hmenuShared) - 1; i >= 0; --i) {
        // Working from the last item keeps the positions of the items not yet visited unchanged
        // while items are removed.
        HMENU hPopup = GetSubMenu(hmenuShared, i);
        RemoveMenu(hmenuShared, i, MF_BYPOSITION);
        if (hPopup)
            DestroyMenu(hPopup);
    }
    return S_OK;
}
