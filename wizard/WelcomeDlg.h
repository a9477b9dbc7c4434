// CWelcomeDlg: the wizard's first page. It has nothing to exchange and no check of its
// own: Next always moves on.
#pragma once
#include "PropertyPage.h"

class CAllControlsSheet;

class CWelcomeDlg : public CPropertyPage
{
    DECLARE_DYNCREATE(CWelcomeDlg)
public:
    CWelcomeDlg();

    CAllControlsSheet* m_pSheet;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnSetActive() override;

    DECLARE_MESSAGE_MAP()
};
