# Writes what pefile reads in a PE file, one "key<TAB>value" line each, for the PE place's tests.
import sys

import pefile

pe = pefile.PE(sys.argv[1])
out = []
def put(key, *values):
    out.append("\t".join([key] + [str(v) for v in values]))

put("magic", hex(pe.OPTIONAL_HEADER.Magic))
put("machine", hex(pe.FILE_HEADER.Machine))
put("sections", len(pe.sections))
for s in pe.sections:
    name = s.Name.rstrip(b"\0").decode("latin-1")
    put("section", name, hex(s.VirtualAddress), hex(s.Misc_VirtualSize), hex(s.PointerToRawData),
        hex(s.SizeOfRawData), hex(s.Characteristics))
put("entry", hex(pe.OPTIONAL_HEADER.AddressOfEntryPoint))
put("imagebase", hex(pe.OPTIONAL_HEADER.ImageBase))
put("checksum", hex(pe.OPTIONAL_HEADER.CheckSum))
put("realchecksum", hex(pe.generate_checksum()))
for d in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
    for i in d.imports:
        put("import", d.dll.decode(), i.name.decode() if i.name else "", i.ordinal if i.ordinal else "")
# pefile names some ordinal imports from its own tables; the place shows no such names here.
for d in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", []):
    for i in d.imports:
        by_ordinal = i.import_by_ordinal
        put("delayimport", d.dll.decode(), "" if by_ordinal or not i.name else i.name.decode(),
            i.ordinal if by_ordinal else "", hex(i.address - pe.OPTIONAL_HEADER.ImageBase))
delay = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]]
put("delaydirectory", hex(delay.VirtualAddress), delay.Size)
if hasattr(pe, "DIRECTORY_ENTRY_EXPORT"):
    for e in pe.DIRECTORY_ENTRY_EXPORT.symbols:
        put("export", e.ordinal, e.name.decode() if e.name else "", hex(e.address) if not e.forwarder else "",
            e.forwarder.decode() if e.forwarder else "")
if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for l in n.directory.entries:
                put("resource", t.id, n.id, l.id, hex(l.data.struct.OffsetToData), l.data.struct.Size)
for info in getattr(pe, "FileInfo", []):
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            for k, v in table.entries.items():
                put("version", k.decode(), v.decode())
imphash = pe.get_imphash()
if imphash:
    put("imphash", imphash.upper())
if hasattr(pe, "DIRECTORY_ENTRY_TLS"):
    tls = pe.DIRECTORY_ENTRY_TLS.struct
    put("tlscallbacks", hex(tls.AddressOfCallBacks))
print("\n".join(out))
