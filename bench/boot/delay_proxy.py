#!/usr/bin/env python3
"""A TCP proxy on 127.0.0.1 that holds every piece of data for a fixed delay in each direction,
as a mobile network's latency does (bandwidth is left alone). Prints "proxy PORT" once listening.

    delay_proxy.py --target-port 8080 --delay-ms 50     # a 100 ms round trip
"""
import argparse
import asyncio
import sys
import time


async def pump(reader, writer, delay):
    """Copies reader to writer, each piece leaving `delay` seconds after it arrived, in order."""
    queue = asyncio.Queue()

    async def send():
        while True:
            due, data = await queue.get()
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                break
            writer.write(data)
            await writer.drain()
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass

    sender = asyncio.ensure_future(send())
    try:
        while True:
            data = await reader.read(256 * 1024)
            queue.put_nowait((time.monotonic() + delay, data or None))
            if not data:
                break
        await sender
    except (ConnectionError, OSError):
        sender.cancel()
    finally:
        try:
            writer.close()
        except OSError:
            pass


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--target-host", default="127.0.0.1")
    ap.add_argument("--target-port", type=int, required=True)
    ap.add_argument("--delay-ms", type=float, required=True, help="added in each direction")
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()
    delay = args.delay_ms / 1000.0

    async def client(creader, cwriter):
        # The connection itself also takes a round trip to set up, as on a real network.
        await asyncio.sleep(2 * delay)
        try:
            sreader, swriter = await asyncio.open_connection(args.target_host, args.target_port)
        except OSError:
            cwriter.close()
            return
        await asyncio.gather(pump(creader, swriter, delay), pump(sreader, cwriter, delay))

    server = await asyncio.start_server(client, "127.0.0.1", args.port, backlog=512)
    port = server.sockets[0].getsockname()[1]
    print(f"proxy {port}", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
