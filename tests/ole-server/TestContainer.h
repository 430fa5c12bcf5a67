// A small OLE container of the tests: a top-level frame window with a site
// window inside, and the site and frame objects that a server calls while it is
// embedded and active in place. It records what the server asked for.
#pragma once
#include <ole2.h>
#include <docobj.h>

#include <string>
#include <vector>

class TestContainer : public IOleClientSite, public IOleInPlaceSite, public IOleDocumentSite
{
public:
    TestContainer();
    virtual ~TestContainer();

    HWND frame() const { return m_hwndFrame; }
    HWND site() const { return m_hwndSite; }
    RECT posRect() const { return m_rcPos; }

    // IUnknown (the container lives as long as the test; its count is not used)
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { ++saveObjectCalls; return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override { *ppmk = NULL; return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override { *ppContainer = NULL; return E_NOINTERFACE; }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* phwnd) override { *phwnd = m_hwndSite; return S_OK; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { inPlaceActive = true; return S_OK; }
    STDMETHODIMP OnUIActivate() override { uiActive = true; return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHODIMP Scroll(SIZE) override { return S_OK; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { uiActive = false; ++uiDeactivations; return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { inPlaceActive = false; ++inPlaceDeactivations; return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleDocumentSite (offered only when docObjectSite is set)
    STDMETHODIMP ActivateMe(IOleDocumentView* pViewToActivate) override;

    bool docObjectSite = false;
    bool inPlaceActive = false;
    bool uiActive = false;
    int uiDeactivations = 0;
    int inPlaceDeactivations = 0;
    int saveObjectCalls = 0;
    std::vector<UINT> frameCommands; // WM_COMMAND ids that reached the container's frame window
    IOleObject* object = NULL; // the embedded object, for ActivateMe
    IOleDocumentView* activatedView = NULL;

    // What the frame object saw.
    struct Frame;
    Frame* frameObject;

private:
    HWND m_hwndFrame = NULL;
    HWND m_hwndSite = NULL;
    RECT m_rcPos = {10, 10, 330, 250};
};

struct TestContainer::Frame : public IOleInPlaceFrame
{
    explicit Frame(HWND hwnd) : hwndFrame(hwnd) {}
    virtual ~Frame() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP GetWindow(HWND* phwnd) override { *phwnd = hwndFrame; return S_OK; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP GetBorder(LPRECT lprectBorder) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) override
    {
        activeObjectSet = pActiveObject != NULL;
        return S_OK;
    }
    STDMETHODIMP InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    STDMETHODIMP SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
    STDMETHODIMP RemoveMenus(HMENU hmenuShared) override;
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    HWND hwndFrame;
    bool activeObjectSet = false;
    bool insertMenusOk = false;       // the container's groups went into the shared menu
    BORDERWIDTHS border = {-1, -1, -1, -1}; // the room the object took along each edge
    std::vector<std::string> menuBar; // the shared menu's top-level items as this process reads them
    bool menuReadable = false;
    HMENU sharedMenu = NULL;
    bool descriptorSet = false;
};
