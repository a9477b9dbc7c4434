// Message maps: a class's table of the messages it handles, searched from the class to its
// bases. Each entry holds the message, the notification code and control id it is for, and
// a small function that calls the handler with its own signature, so the dispatch is a
// table walk and one direct call.
//
//   in the class:    DECLARE_MESSAGE_MAP()
//   in the source:   BEGIN_MESSAGE_MAP(CMyPage, CPropertyPage)
//                        ON_BN_CLICKED(IDC_BROWSE, OnBrowse)            void OnBrowse()
//                        ON_LBN_SELCHANGE(IDC_LIST, OnSelChangeList)    void OnSelChangeList()
//                        ON_NOTIFY(TVN_SELCHANGEDA, IDC_TREE, OnSel)    void OnSel(NMHDR*, LRESULT* pResult)
//                        ON_WM_QUERYDRAGICON()                          HCURSOR OnQueryDragIcon()
//                    END_MESSAGE_MAP()
#pragma once
#include <windows.h>

class CWnd;

// Calls one handler on pWnd; the result is the message's result.
typedef LRESULT (*MessageHandlerCall)(CWnd* pWnd, WPARAM wParam, LPARAM lParam);

struct MessageMapEntry
{
    UINT nMessage;
    UINT nCode;     // WM_COMMAND: the notification code; WM_NOTIFY: NMHDR::code; else 0
    UINT nID;       // WM_COMMAND, WM_NOTIFY: the control id; else 0
    MessageHandlerCall pfnCall;     // null ends the table
};

struct MessageMap
{
    const MessageMap* (*pfnGetBaseMap)();   // null for the root
    const MessageMapEntry* pEntries;
};

template <class T, auto pfn>
LRESULT MessageMapCallVoid(CWnd* pWnd, WPARAM, LPARAM)
{
    (static_cast<T*>(pWnd)->*pfn)();
    return 0;
}

template <class T, auto pfn>
LRESULT MessageMapCallNotify(CWnd* pWnd, WPARAM, LPARAM lParam)
{
    LRESULT lResult = 0;
    (static_cast<T*>(pWnd)->*pfn)(reinterpret_cast<NMHDR*>(lParam), &lResult);
    return lResult;
}

template <class T, auto pfn>
LRESULT MessageMapCallHandle(CWnd* pWnd, WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>((static_cast<T*>(pWnd)->*pfn)());
}

#define DECLARE_MESSAGE_MAP() \
public: \
    static const MessageMap* GetThisMessageMap(); \
    const MessageMap* GetMessageMap() const override;

// The table is a function-local constant so that ThisClass names the class in the entries.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const MessageMap* theClass::GetThisMessageMap() \
    { \
        using ThisClass [[maybe_unused]] = theClass; \
        typedef baseClass TheBaseClass; \
        static const MessageMapEntry s_entries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, nullptr}}; \
        static const MessageMap s_map = {&TheBaseClass::GetThisMessageMap, s_entries}; \
        return &s_map; \
    }

#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, (id), &MessageMapCallVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_LBN_SELCHANGE(id, memberFxn) \
    {WM_COMMAND, LBN_SELCHANGE, (id), &MessageMapCallVoid<ThisClass, &ThisClass::memberFxn>},
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY, (UINT)(code), (id), &MessageMapCallNotify<ThisClass, &ThisClass::memberFxn>},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, &MessageMapCallHandle<ThisClass, &ThisClass::OnQueryDragIcon>},
