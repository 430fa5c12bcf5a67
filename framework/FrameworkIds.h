// Command, string and window ids of the framework (plain #defines: resource
// scripts include this file too).
#pragma once

#define AFX_IDS_APP_TITLE 57344
#define AFX_IDS_IDLEMESSAGE 57345
#define AFX_IDS_UNTITLED 57346          // title of a new document when the template names none
#define AFX_IDP_FAILED_TO_OPEN_DOC 57347 // a document's file cannot be opened

#define ID_SEPARATOR 0

#define ID_FILE_NEW 57600
#define ID_FILE_OPEN 57601
#define ID_FILE_CLOSE 57602
#define ID_FILE_SAVE 57603
#define ID_FILE_SAVE_AS 57604
#define ID_FILE_PAGE_SETUP 57605
#define ID_FILE_PRINT_SETUP 57606
#define ID_FILE_PRINT 57607
#define ID_FILE_PRINT_DIRECT 57608
#define ID_FILE_PRINT_PREVIEW 57609
#define ID_FILE_UPDATE 57610
#define ID_FILE_SAVE_COPY_AS 57611
#define ID_FILE_SEND_MAIL 57612

#define ID_EDIT_CLEAR 57632
#define ID_EDIT_COPY 57634
#define ID_EDIT_CUT 57635
#define ID_EDIT_PASTE 57637
#define ID_EDIT_UNDO 57643

#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP 57670
#define ID_NEXT_PANE 57680
#define ID_PREV_PANE 57681

#define ID_INDICATOR_CAPS 59136
#define ID_INDICATOR_NUM 59137
#define ID_INDICATOR_SCRL 59138

// Bars: the view toggles 59392/59393 have the ids of the bars they show and hide.
#define ID_VIEW_TOOLBAR 59392
#define ID_VIEW_STATUS_BAR 59393
#define AFX_IDW_TOOLBAR 59392
#define AFX_IDW_STATUS_BAR 59393
#define AFX_IDW_REBAR 59396
#define AFX_IDW_DIALOGBAR 59397
#define AFX_IDW_RESIZE_BAR 59398
#define AFX_IDW_PANE_FIRST 59648 // the frame's view
