"""Loopback TCP proxy that adds latency, for the upload benchmarks: listens on
LISTEN:port for each port given and forwards to TARGET:the same port. Every
byte is delivered DELAY ms after it was read, in each direction, and a new
connection waits one round trip (2 x DELAY) before anything flows, as a TCP
handshake would. Prints "listening" once every port listens; stops by itself
after --lifetime seconds."""
import argparse, asyncio, time


def ports(text):
    """Ports given as "21,30000-30010"."""
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return out


async def pump(reader, writer, delay):
    q = asyncio.Queue()

    async def feed():
        while True:
            data = await reader.read(65536)
            q.put_nowait((time.monotonic() + delay, data))
            if not data:
                return

    async def drain():
        while True:
            due, data = await q.get()
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            if not data:
                try:
                    writer.write_eof()
                except (OSError, RuntimeError):
                    pass
                return
            writer.write(data)
            await writer.drain()

    try:
        await asyncio.gather(feed(), drain())
    except (ConnectionError, OSError):
        pass


async def handle(cr, cw, target, port, delay):
    await asyncio.sleep(2 * delay)
    try:
        sr, sw = await asyncio.open_connection(target, port)
    except OSError:
        cw.close()
        return
    await asyncio.gather(pump(cr, sw, delay), pump(sr, cw, delay))
    for w in (cw, sw):
        try:
            w.close()
        except OSError:
            pass


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--listen", default="127.0.0.2")
    ap.add_argument("--target", default="127.0.0.1")
    ap.add_argument("--ports", required=True)
    ap.add_argument("--delay-ms", type=float, required=True)
    ap.add_argument("--lifetime", type=float, default=3600)
    a = ap.parse_args()
    d = a.delay_ms / 1000
    for p in ports(a.ports):
        await asyncio.start_server(lambda r, w, p=p: handle(r, w, a.target, p, d), a.listen, p, reuse_address=True)
    print("listening", flush=True)
    await asyncio.sleep(a.lifetime)


asyncio.run(main())
