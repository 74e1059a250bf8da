#pragma once
// What the login screen's tests read off the steps' dialogs.

#include "client/ui/account/actmatrix_local.h"
#include "engine/controls/ctlframelist.h"
#include "base/rtl/log.h"

#include <string>
#include <vector>

// The matrix card's cells of a type as "item:character", in item order.
inline std::vector<std::string> ActTestMatrixCells (FrameId card, uint32_t type = MATRIX_CELL_MARKED) {
    std::vector<std::string> marks;
    const FrameId list = FrameGetChild(FrameGetChild(card, MATRIX_CARD_CHILD_GRID), MATRIX_GRID_CHILD_LIST);
    for (unsigned code = 0; code < MATRIX_ROW_COUNT * MATRIX_COLUMN_COUNT; ++code) {
        const FrameId cell = CtlFrameListGetItemFrameId(list, code);
        MatrixCellState state = {};
        FrameSendMsg(cell, MATRIX_CELL_MSG_GET_STATE, nullptr, &state);
        if (state.type == type)
            marks.push_back(std::to_string(code) + ":" + std::string(1, (char) state.character));
    }
    return marks;
}

// The log from its creation on.
class ActTestLog {
public:
    ActTestLog () : m_reader(LogQueueCreate(0)) {}
    ~ActTestLog () { LogQueueDestroy(m_reader); }
    ActTestLog (const ActTestLog &) = delete;
    ActTestLog & operator= (const ActTestLog &) = delete;

    // Whether a line since the last call holds text at that severity.
    bool Contains (const std::wstring & text, unsigned severity = LOG_ERROR) {
        bool     found = false;
        unsigned level = 0;
        while (const wchar_t * line = LogQueueRead(m_reader, &level))
            found = found || (level == severity && std::wstring(line).find(text) != std::wstring::npos);
        return found;
    }

private:
    LogQueueReader * m_reader;
};
