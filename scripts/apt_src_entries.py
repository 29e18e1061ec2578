#!/usr/bin/env python3
"""Prints deb-src entries (deb822) mirroring the machine's deb entries.

Reads /etc/apt/sources.list and sources.list.d/*.list (one-line form) and
sources.list.d/*.sources (deb822 form); each enabled `deb` entry becomes a
`deb-src` stanza with the same URIs, suites, components and key, so the
browser build's sources come from wherever the machine's packages do.
APT_ETC names another folder than /etc/apt (for a test).
"""
import glob
import os
import sys

ETC = os.environ.get("APT_ETC", "/etc/apt")


def stanza(uris, suites, components, signed_by):
    lines = ["Types: deb-src", "URIs: " + " ".join(uris), "Suites: " + " ".join(suites)]
    if components:
        lines.append("Components: " + " ".join(components))
    if signed_by:
        lines.append("Signed-By: " + signed_by)
    return "\n".join(lines)


def from_deb822(text):
    out = []
    for block in text.replace("\r", "").split("\n\n"):
        fields, last = {}, None
        for line in block.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and last:  # a field carried on (an inline key)
                fields[last] += "\n" + line
                continue
            name, _, value = line.partition(":")
            last = name.strip().lower()
            fields[last] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").strip().lower() == "no":
            continue
        if not fields.get("uris") or not fields.get("suites"):
            continue
        out.append(stanza(fields["uris"].split(), fields["suites"].split(),
                          fields.get("components", "").split(), fields.get("signed-by", "")))
    return out


def from_one_line(text):
    out = []
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if not words or words[0] != "deb":
            continue
        words, signed = words[1:], ""
        if words and words[0].startswith("["):  # [arch=... signed-by=...]
            while words:
                word = words.pop(0).strip("[")
                if word.startswith("signed-by="):
                    signed = word.split("=", 1)[1].rstrip("]")
                if word.endswith("]"):
                    break
        if len(words) >= 2:
            out.append(stanza([words[0]], [words[1]], words[2:], signed))
    return out


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    entries = []
    one_line = [os.path.join(ETC, "sources.list")] + sorted(glob.glob(os.path.join(ETC, "sources.list.d", "*.list")))
    for path in one_line:
        if os.path.isfile(path):
            entries += from_one_line(read(path))
    for path in sorted(glob.glob(os.path.join(ETC, "sources.list.d", "*.sources"))):
        entries += from_deb822(read(path))
    # The same entry listed twice would only make apt warn.
    entries = list(dict.fromkeys(entries))
    sys.stdout.write("\n\n".join(entries) + ("\n" if entries else ""))


if __name__ == "__main__":
    main()
