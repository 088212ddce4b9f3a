#!/usr/bin/env python3
"""Writes the WiX source of the suite's MSI from the staged install components of a Windows build.

    make_wxs.py BUILD_TXT STAGE OUTPUT.wxs [--product-version X.Y.Z]

BUILD_TXT is the build's msi/build.txt (version, kind, the adapter's implementation name and the
window programs present); STAGE holds the install components "suite", "demo" and "adapter"
(cmake --install --component C --prefix STAGE/C). The package installs per machine:

  feature Suite (always): Program Files\\RP1210 Suite\\ with the window programs, Help\\, the
    flash libraries and console\\ (rp1210-register.exe among the console programs); Start menu
    shortcuts of the window programs present
  feature VirtualAdapter (off unless asked for, e.g. with ADDLOCAL=ALL): the portable demo in
    Program Files\\RP1210 Suite\\demo\\; the adapter under its own implementation name: its
    vendor INI with its data in the Windows folder, its DLL in the system folder

rp1210-register adds that name to APIImplementations of rp121032.ini after the adapter's files
are installed and takes it out again before they are removed. A newer package replaces an
installed one (the UpgradeCode stays the same forever) and keeps the choice of the feature.

wixl, which builds the package, takes a subset of WiX: no IniFile, no MajorUpgrade Schedule, no
rollback custom actions. So the old product is removed by a RemoveExistingProducts given its place
in the sequence by hand, and build-msi turns the rollback actions into such with msibuild.
"""
import argparse
import os
import re
import sys
from xml.sax.saxutils import quoteattr

UPGRADE_CODE = "EEE34F6A-616A-441E-9EF8-C4E384B3A2DA"
MANUFACTURER = "Tarnwell Group"
PRODUCT = "RP1210 Suite"
REGISTRY_KEY = "Software\\Tarnwell Group\\RP1210 Suite"

# Where each top folder of a staged component goes, and with which feature.
ROOTS = {
    "suite": {".": ("INSTALLDIR", "Suite")},
    "demo": {"demo": ("DEMODIR", "VirtualAdapter")},
    "adapter": {
        "windows": ("WindowsFolder", "VirtualAdapter"),
        "system": ("SystemFolder", "VirtualAdapter"),
    },
}


def read_build(path):
    build = {"programs": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "program":
                build["programs"].append((fields[1], fields[2]))
            elif len(fields) == 2:
                build[fields[0]] = fields[1]
    return build


class Ids:
    """Identifiers for MSI tables: letters, digits, '_' and '.', at most 72 characters, unique."""

    def __init__(self):
        self.used = set()

    def make(self, prefix, text):
        base = prefix + re.sub(r"[^A-Za-z0-9_.]", "_", text)[-60:]
        name, n = base, 1
        while name.lower() in self.used:
            n += 1
            name = f"{base}_{n}"
        self.used.add(name.lower())
        return name


class Tree:
    """The directories below one MSI directory, with the files of each."""

    def __init__(self):
        self.files = []  # (component id, file id, name, source)
        self.dirs = {}  # name -> (directory id, Tree)


def stage_tree(root, feature_components, feature, ids, tree, wxs_dir):
    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if os.path.isdir(path):
            if entry not in tree.dirs:
                tree.dirs[entry] = (ids.make("d_", os.path.relpath(path, root)), Tree())
            stage_tree(path, feature_components, feature, ids, tree.dirs[entry][1], wxs_dir)
        else:
            component = ids.make("c_", entry)
            file_id = ids.make("f_", entry)
            # wixl takes sources relative to the WiX source only.
            tree.files.append((component, file_id, entry, os.path.relpath(path, wxs_dir)))
            feature_components.setdefault(feature, []).append(component)


def write_tree(out, tree, indent):
    pad = " " * indent
    for component, file_id, name, source in tree.files:
        out.append(f'{pad}<Component Id="{component}" Guid="*">')
        out.append(f'{pad}  <File Id="{file_id}" Name={quoteattr(name)} Source={quoteattr(source)} KeyPath="yes"/>')
        out.append(f"{pad}</Component>")
    for name, (dir_id, sub) in sorted(tree.dirs.items()):
        out.append(f'{pad}<Directory Id="{dir_id}" Name={quoteattr(name)}>')
        write_tree(out, sub, indent + 2)
        out.append(f"{pad}</Directory>")


def stage(args, ids):
    """The staged files by MSI directory, and the components of each feature."""
    features = {"Suite": [], "VirtualAdapter": []}
    trees = {}  # MSI directory id -> Tree
    wxs_dir = os.path.dirname(os.path.abspath(args.output))
    for component, roots in ROOTS.items():
        base = os.path.join(args.stage, component)
        if not os.path.isdir(base):
            sys.exit(f"make_wxs.py: {base} is missing: stage the {component} component first")
        for top, (directory, feature) in roots.items():
            folder = os.path.join(base, top)
            if os.path.isdir(folder):
                stage_tree(folder, features, feature, ids, trees.setdefault(directory, Tree()), wxs_dir)
    return trees, features


def write_directories(out, trees, features, shortcuts):
    out.append('    <Directory Id="TARGETDIR" Name="SourceDir">')
    out.append('      <Directory Id="ProgramFilesFolder">')
    out.append(f'        <Directory Id="INSTALLDIR" Name="{PRODUCT}">')
    write_tree(out, trees["INSTALLDIR"], 10)
    out.append('          <Directory Id="DEMODIR" Name="demo">')
    write_tree(out, trees.get("DEMODIR", Tree()), 12)
    out.append("          </Directory>")
    out.append('          <Component Id="c_adapter_choice" Guid="*">')
    out.append(
        f'            <RegistryValue Root="HKLM" Key="{REGISTRY_KEY}" Name="VirtualAdapter" Type="integer" '
        'Value="1" KeyPath="yes"/>'
    )
    out.append("          </Component>")
    out.append("        </Directory>")
    out.append("      </Directory>")
    features["VirtualAdapter"].append("c_adapter_choice")
    for directory in ("WindowsFolder", "SystemFolder"):
        out.append(f'      <Directory Id="{directory}">')
        write_tree(out, trees.get(directory, Tree()), 8)
        out.append("      </Directory>")
    if shortcuts:
        # Started in the install folder, where the programs find Help\ as they always have.
        out.append('      <Directory Id="ProgramMenuFolder">')
        out.append(f'        <Directory Id="MENUDIR" Name="{PRODUCT}">')
        out.append('          <Component Id="c_shortcuts" Guid="*">')
        for program, comment in shortcuts:
            target = f"[INSTALLDIR]{program}.exe"
            out.append(
                f'            <Shortcut Id={quoteattr("s_" + program)} Name={quoteattr(program)} '
                f'Description={quoteattr(comment)} Target={quoteattr(target)} WorkingDirectory="INSTALLDIR"/>'
            )
        out.append('            <RemoveFolder Id="MENUDIR" On="uninstall"/>')
        out.append(
            f'            <RegistryValue Root="HKLM" Key="{REGISTRY_KEY}" Name="StartMenu" Type="integer" '
            'Value="1" KeyPath="yes"/>'
        )
        out.append("          </Component>")
        out.append("        </Directory>")
        out.append("      </Directory>")
        features["Suite"].append("c_shortcuts")
    out.append("    </Directory>")


def write_features(out, features, adapter):
    out.append(
        f'    <Feature Id="Suite" Title="{PRODUCT}" Description="The programs, their manuals and the console '
        'programs" Level="1" Absent="disallow">'
    )
    out.extend(f'      <ComponentRef Id="{c}"/>' for c in features["Suite"])
    out.append("    </Feature>")
    out.append(
        f'    <Feature Id="VirtualAdapter" Title="Virtual adapter" Description="An RP1210 driver that simulates a '
        f'truck, installed as {adapter}, and the demo folder" Level="1000">'
    )
    out.extend(f'      <ComponentRef Id="{c}"/>' for c in features["VirtualAdapter"])
    out.append("    </Feature>")


def write_registration(out, adapter, register_file, adapter_ini):
    """The registration: deferred, as the system, once the adapter's files are installed, and
    before they go when the feature is removed (the command belongs to the suite, which stays
    while the feature is there). The Windows folder's name ends with a backslash, which would
    escape the closing quote: "[WindowsFolder]." names it safely."""
    add = f'--dir "[WindowsFolder]." --add {adapter}'
    remove = f'--dir "[WindowsFolder]." --remove {adapter}'
    for action, command, ret in (
        ("RegisterAdapter", add, "check"),
        ("RegisterAdapterRollback", remove, "ignore"),
        ("UnregisterAdapter", remove, "check"),
        ("UnregisterAdapterRollback", add, "ignore"),
    ):
        out.append(
            f'    <CustomAction Id="{action}" FileKey="{register_file}" ExeCommand={quoteattr(command)} '
            f'Execute="deferred" Impersonate="no" Return="{ret}"/>'
        )
    installing = f"$${adapter_ini}=3"
    removing = f"?{adapter_ini}=3 AND $${adapter_ini}=2"
    keep_choice = "KVADAPTERCHOSEN AND NOT Installed AND NOT ADDLOCAL AND NOT REMOVE"
    out.append("    <InstallUISequence>")
    out.append(f'      <Custom Action="KeepAdapterChoice" Sequence="990">{keep_choice}</Custom>')
    out.append("    </InstallUISequence>")
    out.append("    <InstallExecuteSequence>")
    out.append(f'      <Custom Action="KeepAdapterChoice" Sequence="990">{keep_choice}</Custom>')
    out.append('      <RemoveExistingProducts Sequence="1401"/>')
    out.append(f'      <Custom Action="UnregisterAdapterRollback" Sequence="3440">{removing}</Custom>')
    out.append(f'      <Custom Action="UnregisterAdapter" Sequence="3450">{removing}</Custom>')
    out.append(f'      <Custom Action="RegisterAdapterRollback" Sequence="4005">{installing}</Custom>')
    out.append(f'      <Custom Action="RegisterAdapter" Sequence="4010">{installing}</Custom>')
    out.append("    </InstallExecuteSequence>")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_txt")
    parser.add_argument("stage")
    parser.add_argument("output")
    parser.add_argument("--product-version")
    args = parser.parse_args()

    build = read_build(args.build_txt)
    version = args.product_version or ".".join((build["version"].split(".") + ["0", "0"])[:3])
    adapter = build["adapter"]
    trees, features = stage(args, Ids())
    console = trees["INSTALLDIR"].dirs.get("console", (None, Tree()))[1]
    register_file = next((f for _, f, name, _ in console.files if name.lower() == "rp1210-register.exe"), None)
    adapter_ini = next(
        (c for c, _, name, _ in trees.get("WindowsFolder", Tree()).files if name.lower() == f"{adapter.lower()}.ini"),
        None,
    )
    if register_file is None or adapter_ini is None:
        sys.exit(f"make_wxs.py: no console\\rp1210-register.exe or no {adapter}.INI in the staged components")
    present = {name.lower() for _, _, name, _ in trees["INSTALLDIR"].files}
    shortcuts = [(program, comment) for program, comment in build["programs"] if f"{program.lower()}.exe" in present]

    out = ['<?xml version="1.0" encoding="utf-8"?>', '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">']
    out.append(
        f'  <Product Id="*" Name="{PRODUCT}" Manufacturer="{MANUFACTURER}" Version="{version}" '
        f'UpgradeCode="{UPGRADE_CODE}" Language="1033">'
    )
    out.append(
        f'    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine" '
        f'Description="{PRODUCT} {build["version"]} ({build["kind"]})" Manufacturer="{MANUFACTURER}"/>'
    )
    out.append(f'    <MajorUpgrade DowngradeErrorMessage="This or a newer version of {PRODUCT} is already installed."/>')
    out.append('    <Media Id="1" Cabinet="suite.cab" EmbedCab="yes"/>')
    out.append('    <Property Id="ARPNOMODIFY" Value="1"/>')
    out.append(
        '    <Property Id="ARPCOMMENTS" Value="RP1210 diagnostics, link check, INI repair, adapter options and '
        'firmware update; the virtual adapter as an optional feature"/>'
    )
    # The choice of the virtual adapter outlives an upgrade. Windows Installer carries it over by
    # itself (MigrateFeatureStates, as the Upgrade table asks); Wine does not, so the choice is
    # also kept in the registry and given back as ADDLOCAL when a newer package comes without one.
    out.append('    <Property Id="KVADAPTERCHOSEN">')
    out.append(
        f'      <RegistrySearch Id="AdapterChosen" Root="HKLM" Key="{REGISTRY_KEY}" Name="VirtualAdapter" Type="raw"/>'
    )
    out.append("    </Property>")
    out.append('    <CustomAction Id="KeepAdapterChoice" Property="ADDLOCAL" Value="ALL"/>')
    write_directories(out, trees, features, shortcuts)
    write_features(out, features, adapter)
    write_registration(out, adapter, register_file, adapter_ini)
    out.append("  </Product>")
    out.append("</Wix>")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
