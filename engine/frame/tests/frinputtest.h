#pragma once
// What the input tests share: the frame system in a real event context (the
// drive fixture) fed key, character and mouse records, and the recording
// procedure's log with the payloads of the input messages added:
//   3 " c<char> r<repeat> m<mods>"   30 32 " k<key> r<repeat> m<mods>"
//   34 42 43 44 45 " b<button> v<value> s<button state>"
//   36 37 " r<result>"   38 40 " t<type>"   39 "=<value>"
// A frame listed in accept writes its value as the result of message 40.

#include "testing/frametest.h"
#include "engine/frame/frlocal.h"
#include "engine/frame/frinput.h"
#include "engine/frame/tests/frdrivetest.h"

#include <cmath>
#include <map>
#include <string>

class FrameInputFixture : public FrameDriveFixture {
protected:
    // Before SetUp: the adapter's capability word (0x40: a hardware cursor).
    uint32_t adapterCaps = 0x40;

    void SetUp () override {
        StartContext(adapterCaps);
        if (HasFatalFailure())
            return;
        log.skip = { FRAME_MSG_QUERY_INSETS, FRAME_MSG_MEASURE, FRAME_MSG_MOVED, FRAME_MSG_RECT_CHANGED,
                     FRAME_MSG_NOTIFY, FRAME_MSG_CHILD_NOTIFY, FRAME_MSG_PAINT, FRAME_MSG_DRAW,
                     FRAME_MSG_HIT_TEST, FRAME_MSG_NC_HIT_TEST, FRAME_MSG_CREATE, FRAME_MSG_CREATED,
                     FRAME_MSG_CLASS_BASE, FRAME_MSG_CLASS_INIT, FRAME_MSG_CLASS_SHUTDOWN, FRAME_MSG_DESTROY,
                     FRAME_MSG_MOUSE_OVER_CHANGED, FRAME_MSG_OPACITY };
        log.handler = [this](const FrameMsgHdr & hdr, void * msg, void * reply, int * result) {
            return Handle(hdr, msg, reply, result);
        };
    }

    void TearDown () override {
        log.handler = nullptr;
        StopContext();
    }

    // A recording frame with its window at pos and size (UI units from the
    // parent's client corner), laid out.
    FrameId Make (const std::string & name, MathVec2 pos, MathVec2 size, FrameId parentId = 0, uint32_t styles = 0,
                  FrameProc proc = FrameTestProc) {
        log.NameNext(name);
        FrameId id = FrameCreate(parentId, styles, 0, proc, nullptr, nullptr);
        log.Name(id, name);
        FrameSetRect(id, pos, size);
        FrameRectLayoutPass();
        return id;
    }

    void KeyDown (unsigned key, unsigned mods = 0, unsigned repeat = 0) {
        EventKeyData data = { key, repeat, mods };
        Deliver(EVENT_KEY_DOWN, &data, sizeof(data));
    }
    void KeyUp (unsigned key, unsigned mods = 0) {
        EventKeyData data = { key, 0, mods };
        Deliver(EVENT_KEY_UP, &data, sizeof(data));
    }
    void Char (wchar_t ch, unsigned repeat = 0) {
        EventCharData data = { (unsigned) ch, repeat, 0 };
        Deliver(EVENT_CHAR, &data, sizeof(data));
    }
    // Key down and up with the modifier keys themselves pressed around it.
    void Press (unsigned key, unsigned mods = 0) {
        KeyDown(key, mods);
        KeyUp(key, mods);
    }

    // The pointer at a point in UI units.
    void Mouse (unsigned eventId, unsigned value, MathVec2 at, unsigned buttons, unsigned mods = 0) {
        const MathVec2 screen = FrameGetScreenSize();
        m_at = at;
        EventMouseData data = { value, 0, at.x / screen.x, at.y / screen.y, buttons, mods };
        Deliver(eventId, &data, sizeof(data));
    }
    void MoveTo (MathVec2 at) { Mouse(EVENT_MOUSE_MOVE, EVENT_MOUSE_NO_BUTTON, at, m_buttons); }
    void Down (unsigned button, MathVec2 at) {
        m_buttons |= 1u << button;
        Mouse(EVENT_MOUSE_DOWN, button, at, m_buttons);
    }
    void Up (unsigned button, MathVec2 at) {
        m_buttons &= ~(1u << button);
        Mouse(EVENT_MOUSE_UP, button, at, m_buttons);
    }
    void Click (MathVec2 at, unsigned button = 0) {
        Down(button, at);
        Up(button, at);
    }

    std::string Take () { return log.Take(); }
    // Logs only these messages from now on.
    void Only (std::set<unsigned> ids) {
        log.only = std::move(ids);
        log.Take();
    }

    FrameTestLog              log;
    std::map<FrameId, uint32_t> accept;

private:
    bool Handle (const FrameMsgHdr & hdr, void * msg, void *, int *) {
        std::string & last = log.entries.empty() ? m_scratch : log.entries.back();
        const std::string head = log.NameOf(hdr.frameId) + " " + std::to_string(hdr.msgId);
        const bool logged = last.compare(0, head.size(), head) == 0
                         && (last.size() == head.size() || last[head.size()] == ' ' || last[head.size()] == '=');
        std::string extra;
        switch (hdr.msgId) {
            case FRAME_MSG_CHAR: {
                auto * m = (const FrameCharMsg *) msg;
                extra = " c" + std::string(1, (char) m->ch) + " r" + std::to_string(m->repeat) + " m" + std::to_string(m->modifiers);
                break;
            }
            case FRAME_MSG_KEY_DOWN:
            case FRAME_MSG_KEY_UP: {
                auto * m = (const FrameKeyMsg *) msg;
                extra = " k" + std::to_string(m->key) + " r" + std::to_string(m->repeat) + " m" + std::to_string(m->modifiers);
                break;
            }
            case FRAME_MSG_MOUSE_DOWN:
            case FRAME_MSG_MOUSE_MOVE:
            case FRAME_MSG_MOUSE_DELTA:
            case FRAME_MSG_MOUSE_UP:
            case FRAME_MSG_MOUSE_WHEEL: {
                auto * m = (const FrameMouseMsg *) msg;
                extra = " b" + std::to_string((int) m->button) + " v" + std::to_string(m->value) + " s" + std::to_string(m->buttonState);
                break;
            }
            case FRAME_MSG_DRAG_END:
            case FRAME_MSG_DRAG_FEEDBACK:
                extra = " r" + std::to_string((int) ((const FrameDragMsg *) msg)->result);
                break;
            case FRAME_MSG_DRAG_OVER: {
                auto * m = (const FrameDragMsg *) msg;
                auto found = accept.find(hdr.frameId);
                if (found != accept.end())
                    *(uint32_t *) m->result = found->second;
                extra = " t" + std::to_string(m->type);
                break;
            }
            case FRAME_MSG_DRAG_HOVER:
                extra = "=" + std::to_string(FrameMsgValue(msg));
                break;
            case FRAME_MSG_DROP:
                extra = " t" + std::to_string(((const FrameDragMsg *) msg)->type);
                break;
        }
        if (logged)
            last += extra;
        m_scratch.clear();
        return false;
    }

    unsigned       m_buttons = 0;
    MathVec2       m_at      = {};
    std::string    m_scratch;
};
