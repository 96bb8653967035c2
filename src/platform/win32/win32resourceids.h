// The numbers of the resources built into the Windows programs, shared by
// the resource script and the code that loads them. Plain macros: the
// resource compiler reads this file too and knows no C++.
#pragma once

// The program's icon (a red ring on a blue-green map tile), in the sizes
// the title bar and the task bar take.
#define RB_ICON_ID 1
