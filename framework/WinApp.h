// Application object of a program or shared library, in the framework's style.
#pragma once
#include <windows.h>

struct AFX_MSGMAP_ENTRY;
struct AFX_MSGMAP
{
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CWinApp
{
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    virtual ~CWinApp();

    virtual const AFX_MSGMAP* GetMessageMap() const;
    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
};

CWinApp* AfxGetApp();

// Module state: our layer keeps no per-module state, so switching to a
// module's state is a no-op kept for the shape of the exported functions.
struct AFX_MODULE_STATE {};
AFX_MODULE_STATE* AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
