// Ids of the test resource.
#pragma once
#define IDB_STRIP 101
#define IDI_TEST 102
#define IDR_TEST_MENU 103
#define IDR_TEST_ACCEL 104
#define IDR_TEST_TOOLBAR 105
#define IDD_TEST 106
#define IDS_HELLO 107
#define IDS_SECOND 108
#define IDC_TEST_SLIDER 1001
// The same three command ids appear in the menu, the accelerator table and the toolbar.
#define ID_TEST_OPEN 40001
#define ID_TEST_SAVE 40002
#define ID_TEST_PLAY 40003
