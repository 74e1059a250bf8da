// Cost of the frame core's hot paths, which allocate nothing: messages sent
// through a three-class stack, and broadcasts to 100 subscribers. It prints
// the rates it measured.
//
//   frame_dispatch_bench.exe [messages=2000000] [broadcasts=50000]

#include "engine/frame/frame.h"
#include "engine/frame/frdrive.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned MSG_BENCH = FRAME_MSG_EX + 1;
constexpr unsigned SUBSCRIBERS = 100;

unsigned s_received;

int Base (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == MSG_BENCH)
        ++s_received;
    return FrameDefProc(hdr, msg, reply);
}

int Middle (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        ((FrameClassBaseQuery *) msg)->baseProc = Base;
    return FrameDefProc(hdr, msg, reply);
}

int Top (const FrameMsgHdr & hdr, void * msg, void * reply) {
    if (hdr.msgId == FRAME_MSG_CLASS_BASE)
        ((FrameClassBaseQuery *) msg)->baseProc = Middle;
    return FrameDefProc(hdr, msg, reply);
}

double Seconds (std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main (int argc, char ** argv) {
    unsigned messages   = argc > 1 ? (unsigned) atoi(argv[1]) : 2000000;
    unsigned broadcasts = argc > 2 ? (unsigned) atoi(argv[2]) : 50000;

    FrameRootCreate();
    FrameId frame = FrameCreate(0, 0, 1, Top, nullptr, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < messages; ++i)
        FrameSendMsg(frame, MSG_BENCH, nullptr, nullptr);
    double sendSeconds = Seconds(start);

    for (unsigned i = 0; i < SUBSCRIBERS; ++i)
        FrameRegisterMsg(FrameCreate(0, 0, 2, Top, nullptr, nullptr), MSG_BENCH);
    s_received = 0;
    start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < broadcasts; ++i)
        FrameBroadcastMsg(MSG_BENCH, nullptr, nullptr);
    double broadcastSeconds = Seconds(start);
    unsigned delivered = s_received;
    FrameRootDestroy();

    printf("messages through 3 classes: %u in %.3f s, %.0f per second\n", messages, sendSeconds,
           messages / (sendSeconds > 0 ? sendSeconds : 1e-9));
    printf("broadcasts to %u subscribers: %u in %.3f s, %.0f per second (%u deliveries)\n", SUBSCRIBERS, broadcasts,
           broadcastSeconds, broadcasts / (broadcastSeconds > 0 ? broadcastSeconds : 1e-9), delivered);
    return 0;
}
