#!/usr/bin/env python3
"""Writes the C++ table of the built-in default files from the manifest (see DefFiles.cmake)."""
import os
import sys


def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    manifest, out = sys.argv[1], sys.argv[2]
    # Sources "@build/<path>" are made by the build under this folder.
    build_dir = sys.argv[3] if len(sys.argv) > 3 else ""
    data_dir = os.path.join(os.path.dirname(manifest), "data")
    rows = []
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            directory, name, source = line.split("|")
            if source.startswith("@build/"):
                source = os.path.join(build_dir, source[len("@build/"):])
            elif not os.path.isabs(source):
                source = os.path.join(data_dir, source)
            with open(source, "rb") as src:
                rows.append((directory, name, src.read()))

    parts = ['// Generated from def_files.list; do not edit.\n',
             '#include "def_files/def_files.h"\n\n',
             'namespace {\n']
    for i, (_, _, data) in enumerate(rows):
        parts.append('const unsigned char file_%d[] = {' % i)
        if data:
            for j in range(0, len(data), 24):
                parts.append('\n\t' + ','.join(str(b) for b in data[j:j + 24]) + ',')
        else:
            parts.append('0')
        parts.append('\n};\n')
    parts.append('} // namespace\n\n')
    parts.append('const default_file Default_files[] = {\n')
    for i, (directory, name, data) in enumerate(rows):
        parts.append('\t{%s, %s, file_%d, %du},\n' % (c_string(directory), c_string(name), i, len(data)))
    parts.append('};\n\n')
    parts.append('const size_t Num_default_files = %d;\n' % len(rows))

    text = ''.join(parts)
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
