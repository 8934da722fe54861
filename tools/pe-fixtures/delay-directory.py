# Fills the delay-load import directory of a DLL linked by GNU ld with dlltool's delay-import
# libraries: ld places their descriptors (and the zero entry that ends them) but leaves the
# directory entry empty, where the Microsoft linker sets it. Reads the descriptors' addresses from
# the link map, then writes the directory and the image checksum again.
import re
import sys

import pefile

dll, linkmap = sys.argv[1], sys.argv[2]
addresses = [int(m.group(1), 16) for m in
             re.finditer(r"^\s+0x([0-9a-f]+)\s+_*DELAY_IMPORT_DESCRIPTOR_\w+$", open(linkmap).read(), re.M)]
if not addresses:
    sys.exit(f"{linkmap}: no delay-import descriptor")
pe = pefile.PE(dll)
first = min(addresses) - pe.OPTIONAL_HEADER.ImageBase
if max(addresses) - min(addresses) != 32 * (len(addresses) - 1):
    sys.exit(f"{linkmap}: the delay-import descriptors are not one table")
directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]]
directory.VirtualAddress = first
directory.Size = 32 * (len(addresses) + 1)
pe = pefile.PE(data=pe.write())
if any(pe.get_data(first + 32 * len(addresses), 32)):
    sys.exit(f"{dll}: no zero entry after the delay-import descriptors")
pe.OPTIONAL_HEADER.CheckSum = pe.generate_checksum()
pe.write(dll)
