// Resource ids of the document/view tests.
#pragma once

#define IDR_TEST 128       // frame: menu, accelerators, icon, toolbar, template string
#define IDD_TEST_FORM 200  // the form view
#define IDD_TEST_BAR 201   // the dialog bar

#define IDC_FORM_BUTTON 1001
#define IDC_FORM_EDIT 1002
#define IDC_BAR_COMBO 1000
#define IDC_BAR_BUTTON 1003

#define ID_TEST_VIEW_CMD 32801     // handled by the view
#define ID_TEST_DOC_CMD 32802      // handled by the document
#define ID_TEST_FRAME_CMD 32803    // handled by the frame
#define ID_TEST_APP_CMD 32804      // handled by the application
#define ID_TEST_BOTH_CMD 32805     // handled by view and document
#define ID_TEST_DISABLED_CMD 32806 // a handler, and an update handler that disables it
#define ID_TEST_NOHANDLER_CMD 32807
#define ID_TEST_ACCEL_ON 32808     // accelerator commands not in the menu
#define ID_TEST_ACCEL_OFF 32809
