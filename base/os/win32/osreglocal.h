#pragma once
// The registry layer's choice of functions, decided before main from the
// version word. Setting it lets a wide system run the narrow functions too;
// returns the previous choice.
bool RegSetNarrowMode (bool narrow);
