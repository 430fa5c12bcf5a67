// CObject: the root of the framework's classes, with run-time class information
// (class name, size, base class and, for dynamically creatable classes, a factory).
#pragma once
#include <windows.h>

class CObject;
class CArchive;

// Classes are identified by the address of their one static record, not by name, because
// IsDerivedFrom compares pointers.
struct CRuntimeClass
{
    LPCSTR m_lpszClassName;
    // The IMPLEMENT macros fill this from sizeof of the class.
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)(); // NULL unless the class is dynamically creatable
    // NULL only for CObject's own record; every IMPLEMENT macro links to the base's record.
    CRuntimeClass* m_pBaseClass;

    CObject* CreateObject() const; // NULL when the class cannot be created
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject
{
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

protected:
    // The constructors are protected, so only derived classes can create objects.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Names the static record by pasting "class" before the class name, e.g. RUNTIME_CLASS(CView) is
// &CView::classCView.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// GetRuntimeClass is declared override, so the class must derive from CObject; pair this with
// IMPLEMENT_DYNAMIC or IMPLEMENT_DYNCREATE in one source file.
#define DECLARE_DYNAMIC(class_name)                                                                    \
public:                                                                                                \
    static CRuntimeClass class##class_name;                                                            \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                  \
    DECLARE_DYNAMIC(class_name)                                                                        \
    static CObject* CreateObject();

// Defines the record with the class name turned into a string literal, and links it to the base's
// record, the chain that IsDerivedFrom follows.
#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                                   \
    CRuntimeClass class_name::class##class_name = {#class_name, (int)sizeof(class_name), pfnNew,       \
                                                   RUNTIME_CLASS(base_class_name)};                    \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                 \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, NULL)

// The factory is a static member that uses new with no arguments, so the class needs a default
// constructor that its own scope can reach.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                               \
    CObject* class_name::CreateObject() { return new class_name; }                                     \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, class_name::CreateObject)
