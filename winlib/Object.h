// CObject and CRuntimeClass: run-time class names without the compiler's RTTI.
//   CRuntimeClass  the name of a class and, for a dynamically creatable one, its factory
//   CObject        the root of the library's classes; GetRuntimeClass names the object's class
// A class declares DECLARE_DYNAMIC(name) (identifiable) or DECLARE_DYNCREATE(name) (also
// creatable by CreateObject) in its body and the matching IMPLEMENT_ macro in its source.
#pragma once

class CObject;

struct CRuntimeClass
{
    const char* m_lpszClassName;
    CObject* (*m_pfnCreateObject)();    // null: not dynamically creatable

    // A new object of the class, or null when the class is not dynamically creatable.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

class CObject
{
public:
    virtual ~CObject() {}
    virtual const CRuntimeClass* GetRuntimeClass() const;

    static const CRuntimeClass classCObject;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name) \
public: \
    static const CRuntimeClass class##class_name; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name) \
    static CObject* CreateObject();

#define WINLIB_IMPLEMENT_RUNTIMECLASS(class_name, pfnCreate) \
    const CRuntimeClass class_name::class##class_name = {#class_name, pfnCreate}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name) WINLIB_IMPLEMENT_RUNTIMECLASS(class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name) \
    CObject* class_name::CreateObject() { return new class_name; } \
    WINLIB_IMPLEMENT_RUNTIMECLASS(class_name, &class_name::CreateObject)
