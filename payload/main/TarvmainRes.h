// Resource ids of the product's main program.
#pragma once

#define IDR_MAINMENU        100
#define IDD_ABOUT           101

#define IDM_README          200
#define IDM_HELP            201
#define IDM_EXIT            202
#define IDM_ABOUT           203

#define IDS_README_MISSING  300
#define IDS_HELP_MISSING    301
