#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target (corpus/<target>/) from the test suites' data.

Run from anywhere after changing the test data or a target's input layout; the corpus is kept in
the repository so that CI starts each run from it. Each target's input layout is described at the
top of its *_fuzz.cpp.
"""
import pathlib
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
FIELD = ROOT / "rp1210" / "tests" / "data" / "field"
SEPARATOR = b"\n=====\n"


def field(name):
    return (FIELD / name).read_bytes()


def records(messages):
    return b"".join(struct.pack(">H", len(m)) + m for m in messages)


def j1939(pgn, source, data, destination=255, stamp=0x01020304):
    return struct.pack(">I", stamp) + struct.pack("<I", pgn)[:3] + bytes([6, source, destination]) + bytes(data)


def j1708(mid, parameters, stamp=0x01020304):
    return struct.pack(">I", stamp) + bytes([mid]) + bytes(parameters)


def complete_vendor(name, devices="1,2", protocols="1,2"):
    keys = ("Address1=1 Road\nCity=Town\nTimestampWeight=1000\nVersion=1.0\nRP1210=C\n"
            "J1939FormatsSupported=1\nJ1708FormatsSupported=1\n")
    text = f"[VendorInformation]\nName={name}\n{keys}Devices={devices}\nProtocols={protocols}\n"
    text += "[DeviceInformation1]\nDeviceDescription=RLX 6 USB, USB\nDeviceName=Adapter\nDeviceParams=p=1\n"
    text += "[DeviceInformation2]\nDeviceDescription=Serial\nDeviceName=Adapter\nDeviceParams=p=1\n"
    text += "[ProtocolInformation1]\nProtocolString=J1939\nProtocolDescription=J1939 Link\nDevices=1,2\n"
    text += "[ProtocolInformation2]\nProtocolString=J1708:Baud=9600\nProtocolDescription=J1708 Link\nDevices=1\n"
    return text.encode()


def master(implementations):
    return f"[RP1210Support]\nAPIImplementations={implementations}\n".encode()


def trace(formatter, message, no_checksum=False, echo=False, secondary=False, text_size=1000, client=1,
          shorten=0):
    flags = formatter | (4 if no_checksum else 0) | (8 if echo else 0) | (16 if secondary else 0)
    return bytes([flags]) + struct.pack(">H", text_size) + bytes([client, 0x80 | shorten if shorten else 0]) + bytes(message)


def srecord(kind, address, data=b""):
    """One S-record line, built as the flash tests build theirs."""
    address_bytes = [2, 2, 3, 4, 2, 2, 3, 4, 3, 2][kind]
    body = bytes([address_bytes + len(data) + 1]) + address.to_bytes(address_bytes, "big") + bytes(data)
    return ("S%d" % kind + (body + bytes([~sum(body) & 0xFF])).hex().upper()).encode()


def elf_with_note(wide, big, descriptor, owner=b"VERSINFO\0", note_type=1):
    """A library file of one note section, laid out as the version-note reader reads it."""
    order = ">" if big else "<"
    pad = lambda b: b + bytes(-len(b) % 4)
    note = struct.pack(order + "III", len(owner), len(descriptor), note_type) + pad(owner) + pad(descriptor)
    header_size, entry_size = (64, 64) if wide else (52, 40)
    table = header_size + len(note)
    ident = b"\x7fELF" + bytes([2 if wide else 1, 2 if big else 1, 1]) + bytes(9)
    if wide:
        header = ident + struct.pack(order + "HHIQQQIHHHHHH", 3, 62, 1, 0, 0, table, 0, header_size, 0, 0,
                                     entry_size, 2, 0)
        section = struct.pack(order + "IIQQQQIIQQ", 0, 7, 0, 0, header_size, len(note), 0, 0, 4, 0)
    else:
        header = ident + struct.pack(order + "HHIIIIIHHHHHH", 3, 3, 1, 0, 0, table, 0, header_size, 0, 0,
                                     entry_size, 2, 0)
        section = struct.pack(order + "IIIIIIIIII", 0, 7, 0, 0, header_size, len(note), 0, 0, 4, 0)
    return header + note + bytes(entry_size) + section


def seeds():
    ini_files = {p.name: p.read_bytes() for p in sorted(FIELD.iterdir())}
    yield "ini_reader", ini_files
    yield "profile_reader", {
        **ini_files,
        "crlf-quotes": b"; head\r\n[A]\r\nKey = \"quoted\" \r\nOther='single'\r\n\r\n[B]\r\nK=2\r\n[A]\r\nKey=later\r\n",
        "last-line-cr": b"[A]\nK1=1\r",
        # Files saved with a byte order mark, read as UTF-8 and UTF-16 and written back so.
        "mark-utf8": b"\xef\xbb\xbf" + field("ri121032.ini"),
        "mark-utf16": b"\xff\xfe" + field("ri121032.ini").decode("latin-1").encode("utf-16-le"),
    }
    yield "config", {
        "two-vendors": master("V1, v2") + SEPARATOR + complete_vendor("Vendor one") + SEPARATOR
                       + complete_vendor("Vendor two", "2", "2"),
        "field-files": master("V1,,V2 ,VirtDrv,_x,V3,V4,") + SEPARATOR + field("ri121032.ini") + SEPARATOR
                       + field("RA1210R.INI") + SEPARATOR + field("AcmeLink.ini") + SEPARATOR + field("ODDFILE.ini"),
        "path-in-name": master("V1,../V2,V1") + SEPARATOR + complete_vendor("Only", "1,1,2,,x", "2,1"),
    }
    yield "ini_values", {
        "implementations": b"AcmeLink\n RI121032, ra1210r,,MISSING1 ,VirtDrv, _skipped, ACMELINK, OddFile,",
        "protocol-params": b"J1939:Baud=500, FAST_TRANSPORT ,,X",
        "devices": b",1, 2,,3 ,x\t4,,",
        "numbers": b"  -2147483649",
        "whole-number": b"-2147483648\n",
        "path": b"c:\\windows/sub\\ri121032.ini.bak",
        "description": b"  RLX 6 USB, USB  ",
    }
    yield "trace", {
        "j1939-rx-dm1": trace(2, bytes.fromhex("00000064CAFE000600FFFFFF00000000FFFF")),
        "j1939-rx-echo-bam": trace(2, bytes.fromhex("FFFFFFFE0100EA0086F900") + bytes(range(1, 10)), echo=True,
                                   text_size=40),
        "j1939-tx-rts": trace(3, bytes.fromhex("ECFE000600FF") + bytes(range(1, 15)), secondary=True),
        "j1708-rx-checksum": trace(0, bytes.fromhex("0000010080F701020386")),
        "j1708-rx-echo": trace(0, bytes.fromhex("800000000180C2050A"), echo=True, shorten=2),
        "j1708-tx": trace(1, bytes.fromhex("088000F7A1"), no_checksum=True, text_size=5),
    }
    yield "j1939", {
        "values": b"\0" + records([
            j1939(61444, 0, [0xFF, 0xFF, 0xFF, 0x80, 0x3E, 0xFF, 0xFF, 0xFF]),
            j1939(61445, 3, [0, 0, 0, 0, ord("D"), ord("1"), ord("N"), 0]),
            j1939(65198, 11, [100, 1, 2, 3, 4, 5, 1, 0xFF]),
            j1939(65266, 0, [0x64, 0x00, 0x00, 0x04, 0x00, 0x06, 250, 125]),
            j1939(65217, 0, [0x40, 0x0D, 0x03, 0x00, 0xD0, 0x07]),
        ]),
        "faults": b"\0" + records([
            j1939(65226, 0, [0x44, 0x00, 0x6E, 0x00, 0x03, 0x05, 0x6E, 0x00, 0x04, 0x85]),
            j1939(65227, 3, [0x10, 0x00, 0x6E, 0x00, 0x03, 0x07]),
            j1939(65226, 0, [0, 0, 0, 0, 0, 0]),
            j1939(65226, 0, [0x44]),
        ]),
        "identification": b"\0" + records([
            j1939(65260, 0, b"1XKAD49X\r0EJ123456*"),
            j1939(65259, 0, b"KENMAKE*T800*SER123*UNIT9*"),
            j1939(64965, 0, b"PN-1*SN-2*Cab*Engine Control*"),
            j1939(65242, 0, b"\x02V1.2*BOOT3*"),
            j1939(59392, 3, [1, 2, 0xFF, 0xFF, 0xFF, 0xCA, 0xFE, 0x00]),
            j1939(59904, 0, [0xEC, 0xFE, 0x00], 249),
            j1939(65280 + 0x12, 33, [1]),
        ]),
        "echo": b"\1" + records([bytes([0, 0, 0, 1, 1]) + j1939(65226, 0, [0x44, 0, 0x6E, 0, 3, 5])[4:]]),
    }
    yield "j1587", {
        "values": records([
            j1708(128, [84, 100, 190, 0x70, 0x17, 194, 2, 110, 0x23, 96, 160]),
            j1708(128, [235, 4, 0xD0, 0x07, 0, 0, 245, 4, 0x40, 0x42, 0x0F, 0x00]),
            j1708(130, [255, 194, 2, 1, 2, 84, 100, 255, 255, 84, 90]),
        ]),
        "faults-and-identification": records([
            j1708(128, [194, 6, 110, 0x23, 151, 0xDE, 7, 0x00]),
            j1708(136, [237, 17] + list(b"1TWDG4RX0PN150001")),
            j1708(136, [243, 9, 136] + list(b"MK*MD*SN")),
            j1708(136, [233, 4] + list(b"U150"), 0),
            j1708(128, []),
        ]),
    }
    log = (ROOT / "simulator" / "data" / "j1939-vin-sample.candump.log").read_bytes().splitlines(True)
    yield "candump", {
        "sample-start": b"".join(log[:12]),
        "odd-lines": b"(1.5) can0 18FEEE00#FF\n(1622547830.084000) vcan0 123#11\n"
                     b"(2) can0 18FEEE00#R\n  (3.000001)  can1  1CECFF00#20110003FFECFE00  \r\n",
    }
    yield "replay_log", {
        "mixed": b"\n" + b"".join(log[:6]) + b"(12.500000) j1708 80 54 64 BE 0D FD\n"
                 b" (1) j1708-cab 80 54 64 c8\r\n(60.000000) j1708 80 54 64 00\n(1.0) j1708 80  54 64 C8\n",
        "j1708-filter": b"j1708-cab\n(1) j1708-cab 80 54 64 C8\n(2) j1708 80 54 64 C8\n(0.5) can0 18FEF100#FF00\n",
        "can-filter": b"can1\n" + b"".join(log[:12]) + b"(3) j1708 80 54 64 C8\n",
    }
    asc = (b"date Mon Jun 1 10:22:33.114 am 2021\nbase hex  timestamps absolute\ninternal events logged\n"
           b"// version 12.0.0\nBegin Triggerblock Mon Jun 1 10:22:33.114 am 2021\n   0.000000 Start of measurement\n"
           b"   0.012300 1  18FEF100x       Rx   d 8 FF 00 36 00 00 00 00 00  Length = 272000 BitCount = 139\n"
           b"   0.014000 CAN 1 Status:chip status error active\n   0.015000 1  ErrorFrame\n"
           b"   0.016000 1  7DF             Rx   d 2 01 02\n   0.017000 1  18FEF100x       Rx   r\n"
           b"   0.018000 CANFD 1 Rx 18FEF100x  1 0 8 8 FF 00 36 00 00 00 00 00 0 0 0 0 0 0 0\n"
           b"   0.019000 J1939TP FEE3p 6 0 0 - Rx d 23 00 01 02 03\n"
           b"   0.020000 2  0CF00400x       Rx   d 8 F0 FF 7D 00 00 FF FF FF\nEnd TriggerBlock\n")
    trc11 = (b";$FILEVERSION=1.1\n;$STARTTIME=43398.5283969329\n"
             b"     1)        12.3  Rx     18FEF100  8  FF 00 36 00 00 00 00 00\n"
             b"     3)        14.0  Warng  FFFFFFFF  4  00 00 00 08  BUSHEAVY\n     6)        17.0  Rx     18FEF100  8  RTR\n")
    trc21 = (b";$FILEVERSION=2.1\n;$STARTTIME=43398.5283969329\n;$COLUMNS=N,O,T,B,I,d,R,L,D\n"
             b"      1        12.300 DT 1      18FEF100 Rx -  8    FF 00 36 00 00 00 00 00\n"
             b"      3        14.000 ST 1               Rx -  4    00 00 00 08\n"
             b"      4        15.000 FD 1      18FEF100 Rx -  12   FF 00 36 00 00 00 00 00 01 02 03 04\n"
             b"      8        20.000 DT 2      0CF00400 Rx -  8    F0 FF 7D 00 00 FF FF FF\n")
    yield "log_formats", {
        "candump": b"\x01" + b"".join(log[:12]) + b"(12.500000000001) j1708 80 54 64 BE 0D FD\n(13) j1708 80 54 64 00\n",
        "asc": b"\x00" + asc,
        "asc-decimal-relative": b"\x02date Mon Jun 1 10:22:33 2021\nbase dec  timestamps relative\n"
                                b"   0.012300 1  419361024x  Rx   d 8 255 0 54 0 0 0 0 0\n"
                                b"   0.000700 1  417988857x  Tx   d 3 236 254 0\n",
        "trc-1.0": b"\x00     1)        12  18FEF100  8  FF 00 36 00 00 00 00 00\n     2)        13  07DF  2  01 02\n",
        "trc-1.1": b"\x00" + trc11,
        "trc-2.1": b"\x03" + trc21,
    }
    bam = [(0, 7, 0, 255, bytes([32, 17, 0, 3, 0xFF, 0xEC, 0xFE, 0])),
           (1, 7, 0, 255, b"\x011FUZZ12"), (1, 7, 0, 255, b"\x023456789"), (1, 7, 0, 255, b"\x03ABC\xff\xff\xff\xff")]
    rts = [(0, 6, 3, 249, bytes([16, 9, 0, 2, 0xFF, 0xCA, 0xFE, 0])), (1, 6, 3, 249, b"\x01\x44\x00\x6e\x00\x03\x05\x6e"),
           (1, 6, 3, 249, b"\x02\x00\x04\x85\xff\xff\xff\xff"), (0, 6, 3, 249, bytes([255] * 8))]

    def frames(seq):
        return b"".join(bytes([w, p, s, d, len(data)]) + data.ljust(8, b"\xff") for w, p, s, d, data in seq)

    yield "transport", {"bam": frames(bam), "rts-then-abort": frames(rts + bam)}
    demo = (ROOT / "simulator" / "scenarios" / "demo-truck.scn").read_bytes()
    requests = records([
        b"\0" + bytes([0x00, 0xEA, 0x00, 6, 249, 255, 0xEC, 0xFE, 0x00]),  # VIN, global
        b"\0" + bytes([0x00, 0xEA, 0x00, 6, 249, 0, 0xCB, 0xFE, 0x00]),    # DM2 from 0
        b"\0" + bytes([0x00, 0xEA, 0x00, 6, 249, 0, 0xCC, 0xFE, 0x00]),    # DM3 to 0
        b"\1" + bytes([8, 172, 0, 237]),                                     # J1587 VIN
        b"\1" + bytes([8, 172, 195, 3, 128, 45, 0x80]),                      # PID 195 clear
    ])
    yield "scenario", {
        "demo-truck": demo,
        "second-ecu": (ROOT / "simulator" / "scenarios" / "second-ecu.scn").read_bytes(),
        "pid194-full": b"[j1587 128]\n" + b"active = pid=1 fmi=1 count=1\n" * 60
                       + b"inactive = sid=2 fmi=3 count=1\n" * 25,
        "demo-truck-with-requests": demo + SEPARATOR + requests,
        "small": b"[vehicle]\nengine_speed = 900 100 30\r\n[j1939 0x11]\nvin=ABC\nbroadcast = 61444@20 65262\n"
                 b"active = spn=100 fmi=1 count=4 lamps=amber,stop flash=amber:fast\n"
                 b"[J1587 128]\nactive = sid=151 fmi=14\ninactive = pid=45 fmi=3 count=9 code=expansion\n",
    }
    header, data1, data2 = srecord(0, 0, b"fw"), srecord(1, 0x10, bytes(range(0xA0, 0xA4))), srecord(1, 0x14, b"\xb0\xb1")
    version = (b"Translation=040904b0\0CompanyName=Example Adapters\0FileDescription=RP1210 driver\0"
               b"FileVersion=1.0.0.0\0ProductName=Virtual adapter\0\0")
    yield "version_note", {
        "elf64-le": elf_with_note(True, False, version),
        "elf32-le": elf_with_note(False, False, version),
        "elf32-be": elf_with_note(False, True, version),
        "elf64-be-other-owner": elf_with_note(True, True, version, owner=b"GNU\0", note_type=3),
        "block-only": version,
    }
    yield "srecord", {
        "good": b"\n".join([header, srecord(1, 4, b"\x01\x02"), data1, srecord(5, 2), srecord(9, 0x10)]) + b"\n",
        "s2-s3-s6-crlf": b"\r\n".join([srecord(2, 0x012345, bytes(3)), data2, srecord(3, 0x00ABCDEF, b"\x07"),
                                       srecord(6, 3), srecord(7, 0)]),
        "overlap": b"\n".join([data1, srecord(1, 0x12, bytes(4)), srecord(9, 0)]),
        "beyond-small-memory": b"\n".join([srecord(3, 0x0000FFFE, bytes(4)), srecord(8, 0)]) + b"\n",
    }
    yield "device_params", {
        "truck": b"truck=truck.scn;speed=10\nJ1939:Baud=500",
        "replay": b" Replay = bus.log ; Speed=2.5;LOOP=1;;clock=manual;\nj1708:baud=9600,channel=1",
        "replay-iface": b"replay=bus.log;iface=can1\nJ1939",
        "flood": b"flood=1000;clock=manual\nJ1708:Baud=19200",
        "silent": b"silent=1\nJ1939:Channel=2",
    }


def main():
    for target, files in seeds():
        folder = CORPUS / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, content in files.items():
            (folder / name).write_bytes(content)


if __name__ == "__main__":
    main()
