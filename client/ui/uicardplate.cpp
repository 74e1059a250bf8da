#include "client/ui/uicardplate.h"
#include "uicardplate_rows.inc"

const UiCardPlateVertex UiCardPlateVertices[UI_CARD_PLATE_VERTICES] = { UI_CARD_PLATE_VERTEX_ROWS };
const uint16_t          UiCardPlateIndices[UI_CARD_PLATE_INDICES]   = { UI_CARD_PLATE_INDEX_ROWS };
