"""Compares the bytes of Brismore's object file with the peers' binary output.

- z80asm writes the bytes in the order they are assembled, whatever the ORGs say: compared with
  the data of Brismore's records in file order.
- pasmo writes a memory image from the lowest to the highest address used; later bytes
  overwrite earlier ones: compared with the image that Brismore's records give when applied in
  order. srec_cat reads the object file first, so a malformed record is caught by an
  independent reader too.
"""

from __future__ import annotations

import subprocess


def read_intel_hex(path: str) -> list[tuple[int, bytes]]:
    """The data records of an Intel HEX file, in file order, checksums verified."""
    records = []
    with open(path, "rb") as f:
        for number, raw in enumerate(f, start=1):
            line = raw.rstrip(b"\r\n")
            if not line:
                continue
            if not line.startswith(b":"):
                raise ValueError(f"{path}:{number}: not a record")
            data = bytes.fromhex(line[1:].decode("ascii"))
            if sum(data) & 0xFF:
                raise ValueError(f"{path}:{number}: bad checksum")
            length, address, kind = data[0], data[1] << 8 | data[2], data[3]
            if len(data) != length + 5:
                raise ValueError(f"{path}:{number}: bad length")
            if kind == 1:
                break
            if kind != 0:
                raise ValueError(f"{path}:{number}: unexpected record type {kind}")
            records.append((address, data[4:4 + length]))
    return records


def emission_stream(records: list[tuple[int, bytes]]) -> bytes:
    return b"".join(data for _, data in records)


def memory_image(records: list[tuple[int, bytes]]) -> bytes:
    image = bytearray(65536)
    used = [False] * 65536
    for address, data in records:
        for i, b in enumerate(data):
            a = (address + i) & 0xFFFF
            image[a] = b
            used[a] = True
    touched = [a for a in range(65536) if used[a]]
    if not touched:
        return b""
    return bytes(image[touched[0]:touched[-1] + 1])


def srec_cat_accepts(path: str) -> bool:
    """srec_cat reads the whole file (records may overlap: later ones win)."""
    result = subprocess.run(["srec_cat", path, "-intel", "-multiple", "-o", "/dev/null", "-binary"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return result.returncode == 0


def first_difference(a: bytes, b: bytes) -> str:
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"first difference at byte {i}: {x:02X} vs {y:02X}"
    return f"lengths {len(a)} vs {len(b)}"


def compare(obj_path: str, z80asm_bin: str | None, pasmo_bin: str | None) -> dict[str, str]:
    """Per peer: "same" or what differs."""
    records = read_intel_hex(obj_path)
    verdict = {}
    if not srec_cat_accepts(obj_path):
        verdict["srec_cat"] = "rejects the object file"
    if z80asm_bin:
        theirs = open(z80asm_bin, "rb").read()
        ours = emission_stream(records)
        verdict["z80asm"] = f"same ({len(ours)} bytes in order)" if ours == theirs else first_difference(ours, theirs)
    if pasmo_bin:
        theirs = open(pasmo_bin, "rb").read()
        ours = memory_image(records)
        verdict["pasmo"] = f"same ({len(ours)}-byte image)" if ours == theirs else first_difference(ours, theirs)
    return verdict
