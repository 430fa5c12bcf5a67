// The dialog bar's template in the skin tests' resources.
#pragma once
#define IDD_SKIN_TEST_BAR 200
