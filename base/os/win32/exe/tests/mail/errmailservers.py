#!/usr/bin/env python3
"""Loopback mail servers for the crash-report mail tests, then the test run.

usage: errmailservers.py <command...>

Starts, on 127.0.0.1:
- an SMTP server (aiosmtpd, the independent check) on port 25 and on a free port;
- a relay on a free port that requires the service byte 8 first, passes the
  rest to the SMTP server, turns every reply into a multi-line one and keeps a
  transcript of what went each way;
- a server that answers its greeting with a refusal, and one that never speaks.
Their ports and the output folder reach the command through QV_SMTP_*
variables; every accepted message is written there as <n>.eml (its content) and
<n>.env (greeting name, sender and recipients, one a line), and "count"
holds the number of the last one.
"""

import asyncio
import os
import socket
import subprocess
import sys
import tempfile
import threading

from aiosmtpd.controller import Controller


def free_port():
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "%d" % self.count)
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        with open(base + ".env", "w", newline="") as out:
            out.write("\n".join([session.host_name, envelope.mail_from] + envelope.rcpt_tos) + "\n")
        # Written last: the test waits for it.
        with open(os.path.join(self.folder, "count"), "w") as out:
            out.write(str(self.count))
        return "250 Message accepted"


class Transcript:
    """What passed the relay, each way, written at once so the test can read it."""

    def __init__(self, path):
        self.out = open(path, "w", newline="")

    def append(self, text):
        self.out.write(text)
        self.out.flush()


async def relay(reader, writer, smtp_port, transcript):
    first = await reader.read(1)
    if first != b"\x08":
        transcript.append("no service byte: %r" % first)
        writer.close()
        return
    up_reader, up_writer = await asyncio.open_connection("127.0.0.1", smtp_port)

    async def upward():
        while data := await reader.read(4096):
            transcript.append("C: " + data.decode("utf-8", "replace"))
            up_writer.write(data)
            await up_writer.drain()
        up_writer.close()

    async def downward():
        while line := await up_reader.readline():
            text = line.decode("utf-8", "replace")
            transcript.append("S: " + text)
            code = text[:3]
            writer.write(("%s-relay\r\n" % code).encode() + line)
            await writer.drain()
        writer.close()

    await asyncio.gather(upward(), downward(), return_exceptions=True)


async def refuse(reader, writer):
    writer.write(b"554 no service here\r\n")
    await writer.drain()
    await reader.read(4096)
    writer.close()


async def silent(reader, writer):
    await reader.read()
    writer.close()


def serve_forever(loop):
    asyncio.set_event_loop(loop)
    loop.run_forever()


def main():
    folder = tempfile.mkdtemp(prefix="qvsmtp")
    transcript = Transcript(os.path.join(folder, "transcript.txt"))

    recorder = Recorder(folder)
    smtp_port = free_port()
    controllers = [Controller(recorder, hostname="127.0.0.1", port=smtp_port)]
    try:
        controllers.append(Controller(recorder, hostname="127.0.0.1", port=25))
        controllers[-1].start()
        port25 = "1"
    except Exception:
        controllers.pop()
        port25 = ""
    controllers[0].start()

    loop = asyncio.new_event_loop()
    relay_port, refuse_port, silent_port, closed_port = free_port(), free_port(), free_port(), free_port()

    async def start():
        await asyncio.start_server(lambda r, w: relay(r, w, smtp_port, transcript), "127.0.0.1", relay_port)
        await asyncio.start_server(refuse, "127.0.0.1", refuse_port)
        await asyncio.start_server(silent, "127.0.0.1", silent_port)

    loop.run_until_complete(start())
    threading.Thread(target=serve_forever, args=(loop,), daemon=True).start()

    env = dict(os.environ)
    env.update({
        "QV_SMTP_DIR": "Z:" + folder.replace("/", "\\"),
        "QV_SMTP_PORT25": port25,
        "QV_SMTP_RELAY_PORT": str(relay_port),
        "QV_SMTP_REFUSE_PORT": str(refuse_port),
        "QV_SMTP_SILENT_PORT": str(silent_port),
        "QV_SMTP_CLOSED_PORT": str(closed_port),
        "WINEDEBUG": env.get("WINEDEBUG", "-all"),
    })

    try:
        result = subprocess.call(sys.argv[1:], env=env)
    finally:
        for controller in controllers:
            controller.stop()
    return result


if __name__ == "__main__":
    sys.exit(main())
