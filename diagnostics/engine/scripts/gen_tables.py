#!/usr/bin/env python3
"""Generates the description tables of the diagnostics engine from the CSV files in data/.

Writes table_data.h and table_data.cpp into the output directory. The CSV files carry the
published number-to-name assignments; the dictionaries below carry the texts this program has
always displayed where they differ from those files, and the texts it composes itself (MID
ranges, common SID prefixes, reserved rows). Any inconsistency in the data stops the build.
"""

import argparse
import csv
import pathlib
import sys

SOURCE_ADDRESS_END = 999
J1939_FMI_END = 999999
SPN_END = 999999
PID_END = 999

SOURCE_ADDRESS_TEXTS = {
    254: "NULL Address",
    255: "Global Address",
}

J1939_FMI_TEXTS = {
    2: "Data Erratic, Intermittent, Or Incorrect",
    31: "Not Available Or Condition Exists",
}

MANUFACTURER_ASSIGNABLE_SPN = "Manufacturer Assignable SPN"
SPN_TEXTS = {
    16: "Engine Fuel Filter (Suction Side) Differential Pressure (see also SPN 1382)",
    21: "Engine ECU Temperature (use SPN 1136)",
    512: "Driver's Demand Engine - Percent Torque",
    524287: MANUFACTURER_ASSIGNABLE_SPN,
}

# Fields given here replace the CSV's; the others come from the CSV.
PID_FIELDS = {
    0: {"description": "Request Parameter", "type": "PID"},
    84: {"description": "Road Speed", "length": 1, "scale": 0.5, "type": "mph"},
    110: {"description": "Engine Coolant Temperature", "length": 1, "scale": 1.0, "type": "degF"},
    190: {"description": "Engine Speed", "length": 2, "scale": 0.25, "type": "rpm"},
    194: {"description": "Transmitter System Diagnostic Code and Occurrence Count Table", "type": "Binary"},
    234: {"description": "Software Identification", "type": "ASCII"},
    256: {"description": "Request Parameter"},
    511: {"description": "Page 2 Extension (for a PAGE 3 PID", "type": "Page2Extension"},
}

MID_TEXTS = {
    128: "Engine #1",
    130: "Transmission",
    136: "Brakes, Power Unit",
    140: "Instrument Cluster",
    172: "Off-board Diagnostics #1",
    234: "Instrument Cluster #2",
}
MID_UNASSIGNED_CSV = "Reserved to be assigned"
MID_UNASSIGNED = "Reserved - TBA"
LOW_MID_PREFIX = "J1708_MID:Range = "
LOW_MID_CSV_PREFIX = "J1708: "

SID_RESERVED_CSV = "Reserved for future assignment by SAE Subcommittee"
COMMON_SID_UNDEFINED = "Common SID Undefined"
COMMON_SID_PREFIX = "Common SID - "
FIRST_COMMON_SID = 151

# The MID groups that have their own SID 0..150 table, in table order. Each takes the texts of the
# CSV group that contains its MIDs; other MIDs listed in a CSV group do not get the table.
SID_GROUPS = [
    (128,), (130,), (136, 137, 138, 139), (140, 234), (142,), (143,), (146,), (150, 151, 152, 153),
    (162, 191), (163,), (166, 167, 168, 169), (177,), (178,), (190,), (217, 218), (219,), (222,),
    (232,), (248,),
]
SIDS_PER_GROUP = 151
SID_ZERO = "Reserved"

J1587_FMI_TEXTS = {
    0: "Data valid but above normal operational range",
    13: "Out of Calibration",
    14: "Special Instructions",
    15: "Reserved for assignment by the SAE Subcommittee",
}
J1587_FMI_COUNT = 16


class DataError(Exception):
    pass


def read_csv(data_dir, name, columns):
    path = data_dir / name
    with path.open(encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        header = next(reader, None)
        if header != columns:
            raise DataError(f"{name}: header {header} is not {columns}")
        rows = []
        for line, row in enumerate(reader, start=2):
            if len(row) != len(columns):
                raise DataError(f"{name}:{line}: {len(row)} fields, expected {len(columns)}")
            rows.append(row)
        return rows


def number(text, where):
    try:
        return int(text)
    except ValueError:
        raise DataError(f"{where}: '{text}' is not a number") from None


def numbered(data_dir, name, number_column):
    """Rows (number, text) of a two-column CSV, strictly ascending."""
    rows = read_csv(data_dir, name, [number_column, "name"])
    result = {}
    previous = -1
    for row in rows:
        n = number(row[0], name)
        if n <= previous:
            raise DataError(f"{name}: {n} follows {previous}; the rows must ascend without repeats")
        previous = n
        result[n] = row[1]
    return result


def dense(table, count, name):
    if sorted(table) != list(range(count)):
        raise DataError(f"{name}: expected the numbers 0..{count - 1}")
    return [table[n] for n in range(count)]


def source_addresses(data_dir):
    table = numbered(data_dir, "j1939_source_addresses.csv", "number")
    table.update(SOURCE_ADDRESS_TEXTS)
    return [(n, t) for n, t in enumerate(dense(table, 256, "source addresses"))]


def j1939_fmis(data_dir):
    table = numbered(data_dir, "j1939_fmi.csv", "fmi")
    table.update(J1939_FMI_TEXTS)
    return [(n, t) for n, t in enumerate(dense(table, 32, "J1939 FMIs"))]


def spns(data_dir):
    table = numbered(data_dir, "j1939_spn.csv", "spn")
    table.update(SPN_TEXTS)
    if max(table) >= SPN_END:
        raise DataError("SPN table reaches its end number")
    return sorted(table.items())


def pids(data_dir):
    rows = read_csv(data_dir, "j1587_pid.csv", ["pid", "length", "scale", "type", "description"])
    result = []
    for index, (pid, length, scale, kind, description) in enumerate(rows):
        where = f"j1587_pid.csv PID {pid}"
        if number(pid, where) != index:
            raise DataError(f"{where}: expected PID {index}; the table is indexed by number")
        entry = {
            "length": 0 if length in ("", "variable") else number(length, where),
            "scale": float(scale) if scale else 0.0,
            "type": kind,
            "description": description,
        }
        entry.update(PID_FIELDS.get(index, {}))
        if not entry["description"]:
            raise DataError(f"{where}: no description")
        result.append(entry)
    if len(result) != 512:
        raise DataError(f"j1587_pid.csv: {len(result)} PIDs, expected 512")
    return result


def mid_names(data_dir):
    table = dense(numbered(data_dir, "j1587_mid.csv", "mid"), 256, "J1587 MIDs")
    names = []
    for mid, name in enumerate(table):
        if mid < 128:
            name = LOW_MID_PREFIX + name.removeprefix(LOW_MID_CSV_PREFIX)
        elif name == MID_UNASSIGNED_CSV:
            name = MID_UNASSIGNED
        names.append(MID_TEXTS.get(mid, name))
    return names


def common_sids(data_dir):
    table = numbered(data_dir, "j1587_sid_common.csv", "sid")
    if sorted(table) != list(range(FIRST_COMMON_SID, 256)):
        raise DataError(f"j1587_sid_common.csv: expected SIDs {FIRST_COMMON_SID}..255")
    texts = [COMMON_SID_UNDEFINED] * 256
    for sid, name in table.items():
        if name != SID_RESERVED_CSV:
            texts[sid] = COMMON_SID_PREFIX + name
    return texts


def sid_groups(data_dir):
    rows = read_csv(data_dir, "j1587_sid_by_mid.csv", ["mid_group", "sid", "name"])
    csv_groups = {}
    for group, sid, name in rows:
        mids = tuple(number(m, f"j1587_sid_by_mid.csv group {group}") for m in group.split(";"))
        csv_groups.setdefault(mids, {})
        n = number(sid, f"j1587_sid_by_mid.csv group {group}")
        if n in csv_groups[mids] or not 1 <= n < SIDS_PER_GROUP:
            raise DataError(f"j1587_sid_by_mid.csv group {group}: SID {n} repeated or out of 1..150")
        csv_groups[mids][n] = name
    tables = []
    for mids in SID_GROUPS:
        matches = [g for g in csv_groups if set(mids) <= set(g)]
        if len(matches) != 1:
            raise DataError(f"MIDs {mids}: {len(matches)} CSV groups contain them, expected 1")
        given = csv_groups[matches[0]]
        last = max(given)
        if sorted(given) != list(range(1, last + 1)):
            raise DataError(f"j1587_sid_by_mid.csv group {matches[0]}: SIDs 1..{last} have gaps")
        tables.append([SID_ZERO] + [given[s] for s in range(1, last + 1)] +
                      [SID_RESERVED_CSV] * (SIDS_PER_GROUP - 1 - last))
    group_of_mid = [-1] * 256
    for index, mids in enumerate(SID_GROUPS):
        for mid in mids:
            group_of_mid[mid] = index
    return tables, group_of_mid


def j1587_fmis(data_dir):
    table = numbered(data_dir, "j1587_fmi.csv", "fmi")
    table.update(J1587_FMI_TEXTS)
    return dense(table, J1587_FMI_COUNT, "J1587 FMIs")


def literal(text):
    """A C++ string literal; bytes outside printable ASCII as three-digit octal escapes."""
    out = ['"']
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in '"\\?':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append(f"\\{byte:03o}")
    out.append('"')
    return "".join(out)


def numbered_array(name, rows, end):
    lines = [f"const std::array<NumberedText, {len(rows) + 1}> {name} = {{{{"]
    lines += [f"    {{{n}, {literal(t)}}}," for n, t in rows]
    lines.append(f'    {{{end}, ""}},')
    lines.append("}};")
    return lines


def text_array(name, texts, indent=""):
    lines = [f"{indent}const std::array<std::string_view, {len(texts)}> {name} = {{{{"]
    lines += [f"{indent}    {literal(t)}," for t in texts]
    lines.append(f"{indent}}}}};")
    return lines


def generate(data_dir):
    addresses = source_addresses(data_dir)
    fmis = j1939_fmis(data_dir)
    spn_rows = spns(data_dir)
    pid_rows = pids(data_dir)
    mids = mid_names(data_dir)
    commons = common_sids(data_dir)
    groups, group_of_mid = sid_groups(data_dir)
    fmis_1587 = j1587_fmis(data_dir)

    header = [
        "// Generated by scripts/gen_tables.py from data/*.csv; edit those instead.",
        "#pragma once",
        "#include <array>",
        "#include <cstddef>",
        "#include <cstdint>",
        "#include <string_view>",
        "",
        '#include "diag/tables.h"',
        "",
        "namespace diag::table_data {",
        "",
        f"inline constexpr std::uint32_t kSourceAddressEnd = {SOURCE_ADDRESS_END};",
        f"inline constexpr std::uint32_t kJ1939FmiEnd = {J1939_FMI_END};",
        f"inline constexpr std::uint32_t kSpnEnd = {SPN_END};",
        f"inline constexpr std::uint32_t kPidEnd = {PID_END};",
        f"inline constexpr std::size_t kSidGroupCount = {len(SID_GROUPS)};",
        f"inline constexpr std::size_t kSidsPerGroup = {SIDS_PER_GROUP};",
        "",
        "// Each scanned table ends with its end record.",
        f"extern const std::array<NumberedText, {len(addresses) + 1}> kSourceAddresses;",
        f"extern const std::array<NumberedText, {len(fmis) + 1}> kJ1939Fmis;",
        f"extern const std::array<NumberedText, {len(spn_rows) + 1}> kSpns;",
        f"extern const std::array<PidEntry, {len(pid_rows) + 1}> kPids;",
        "",
        "extern const std::array<std::string_view, 256> kMidNames;",
        "extern const std::array<std::string_view, 256> kCommonSids;",
        "extern const std::array<std::array<std::string_view, kSidsPerGroup>, kSidGroupCount> kSidGroups;",
        "// Index into kSidGroups, -1 for a MID without its own SID table.",
        "extern const std::array<std::int8_t, 256> kSidGroupOfMid;",
        f"extern const std::array<std::string_view, {J1587_FMI_COUNT}> kJ1587Fmis;",
        "",
        "}  // namespace diag::table_data",
        "",
    ]

    body = [
        "// Generated by scripts/gen_tables.py from data/*.csv; edit those instead.",
        '#include "table_data.h"',
        "",
        "namespace diag::table_data {",
        "",
    ]
    body += numbered_array("kSourceAddresses", addresses, SOURCE_ADDRESS_END) + [""]
    body += numbered_array("kJ1939Fmis", fmis, J1939_FMI_END) + [""]
    body += numbered_array("kSpns", spn_rows, SPN_END) + [""]
    body.append(f"const std::array<PidEntry, {len(pid_rows) + 1}> kPids = {{{{")
    for n, p in enumerate(pid_rows):
        body.append(f"    {{{n}, {p['length']}, {float(p['scale'])!r}, {literal(p['type'])}, "
                    f"{literal(p['description'])}}},")
    body.append(f'    {{{PID_END}, 0, 0.0, "", ""}},')
    body += ["}};", ""]
    body += text_array("kMidNames", mids) + [""]
    body += text_array("kCommonSids", commons) + [""]
    body.append("const std::array<std::array<std::string_view, kSidsPerGroup>, kSidGroupCount> kSidGroups = {{")
    for mids_of_group, texts in zip(SID_GROUPS, groups):
        body.append(f"    // MIDs {', '.join(map(str, mids_of_group))}")
        body.append("    {{")
        body += [f"        {literal(t)}," for t in texts]
        body.append("    }},")
    body += ["}};", ""]
    body.append("const std::array<std::int8_t, 256> kSidGroupOfMid = {{")
    for start in range(0, 256, 16):
        body.append("    " + " ".join(f"{g}," for g in group_of_mid[start:start + 16]))
    body += ["}};", ""]
    body += text_array("kJ1587Fmis", fmis_1587) + [""]
    body += ["}  // namespace diag::table_data", ""]

    counts = {
        "source addresses": len(addresses),
        "J1939 FMIs": len(fmis),
        "SPNs": len(spn_rows),
        "PIDs": len(pid_rows),
        "MIDs": len(mids),
        "common SIDs": len(commons),
        "MID-specific SID tables": len(groups),
        "J1587 FMIs": len(fmis_1587),
    }
    return "\n".join(header), "\n".join(body), counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True, type=pathlib.Path, help="folder with the CSV files")
    parser.add_argument("--out", required=True, type=pathlib.Path, help="folder for table_data.h/.cpp")
    parser.add_argument("--counts", action="store_true", help="print the row count of every table")
    args = parser.parse_args()
    try:
        header, body, counts = generate(args.data)
    except (DataError, OSError) as error:
        print(f"gen_tables.py: {error}", file=sys.stderr)
        return 1
    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "table_data.h").write_text(header, encoding="utf-8")
    (args.out / "table_data.cpp").write_text(body, encoding="utf-8")
    if args.counts:
        for name, count in counts.items():
            print(f"{name}: {count}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
