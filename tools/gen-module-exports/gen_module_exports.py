#!/usr/bin/env python3
"""Lists the kit symbols an embedded module calls in the program, for the program's link.

  gen_module_exports.py NM MODULE TEMPLATE.ver OUT

The module's undefined dynamic symbols in the kit's namespaces (vorn, base, wry: functions, data
and thread-local wrappers) are written to OUT.ver, the template's version script with them added
to its global list, and to OUT.rsp, one --undefined per symbol, so that the linker takes the
objects that define them from the static libraries even where the program itself does not call
them. Every other symbol stays local to the program, as the template says."""
import re
import subprocess
import sys

KIT = re.compile(r"^_Z(?:T[HW])?NK?(?:4vorn|4base|3wry)")


def main():
    nm, module, template, out = sys.argv[1:5]
    listing = subprocess.run([nm, "-D", "--undefined-only", module], check=True, capture_output=True, text=True)
    symbols = sorted({line.split()[-1] for line in listing.stdout.splitlines() if line.strip()})
    kit = [s for s in symbols if KIT.match(s)]
    with open(template, encoding="utf-8") as f:
        script = f.read()
    marker = "global:"
    at = script.index(marker) + len(marker)
    listed = "".join(f"\n    {s};" for s in kit)
    with open(out + ".ver", "w", encoding="utf-8") as f:
        f.write(script[:at] + listed + "\n   " + script[at:])
    with open(out + ".rsp", "w", encoding="utf-8") as f:
        f.write("".join(f"--undefined={s}\n" for s in kit))


if __name__ == "__main__":
    main()
