// The built-in cleaner database and the Chromium template, in the winapp2.ini form the parser
// reads: parsed first on every load, before the downloaded file, whose entries of the same name
// replace these. "$B", "$L" and "$R" in the template stand for a browser's name, LangSecRef and
// profile folder.

#include "places/cleaner/cleaner_db.h"

namespace {

const char kCleanBuiltinIni[] = R"INI([Windows Temporary Files *]
LangSecRef=3025
Detect=HKLM\Software\Microsoft\Windows
KeepNewerThanHours=24
FileKey1=%Temp%|*
FileKey2=%Temp%\*|*|REMOVESELF
FileKey3=%WinDir%\Temp|*|RECURSE

[Windows Thumbnail Cache *]
LangSecRef=3025
Detect=HKCU\Software\Microsoft\Windows
FileKey1=%LocalAppData%\Microsoft\Windows\Explorer|thumbcache_*.db;iconcache_*.db

[Windows Internet Cache *]
LangSecRef=3025
Detect=HKCU\Software\Microsoft\Windows
FileKey1=%LocalAppData%\Microsoft\Windows\INetCache|*|RECURSE

[Windows Error Reporting *]
LangSecRef=3025
Detect=HKCU\Software\Microsoft\Windows
FileKey1=%LocalAppData%\Microsoft\Windows\WER\ReportArchive|*
FileKey2=%LocalAppData%\Microsoft\Windows\WER\ReportArchive\*|*|REMOVESELF
FileKey3=%LocalAppData%\Microsoft\Windows\WER\ReportQueue|*
FileKey4=%LocalAppData%\Microsoft\Windows\WER\ReportQueue\*|*|REMOVESELF
FileKey5=%ProgramData%\Microsoft\Windows\WER\ReportArchive|*
FileKey6=%ProgramData%\Microsoft\Windows\WER\ReportArchive\*|*|REMOVESELF
FileKey7=%ProgramData%\Microsoft\Windows\WER\ReportQueue|*
FileKey8=%ProgramData%\Microsoft\Windows\WER\ReportQueue\*|*|REMOVESELF
FileKey9=%ProgramData%\Microsoft\Windows\WER\Temp|*|RECURSE

[Windows Memory Dumps *]
LangSecRef=3025
Detect=HKLM\Software\Microsoft\Windows
FileKey1=%WinDir%|MEMORY.DMP
FileKey2=%WinDir%\Minidump|*.dmp
FileKey3=%WinDir%\LiveKernelReports|*.dmp|RECURSE
FileKey4=%LocalAppData%\CrashDumps|*.dmp

[Windows Logs *]
LangSecRef=3025
Detect=HKLM\Software\Microsoft\Windows
FileKey1=%WinDir%|*.log
FileKey2=%WinDir%\Logs|*.log;*.etl;*.cab|RECURSE
FileKey3=%WinDir%\Panther|*.log
FileKey4=%WinDir%\INF|setupapi*.log

[Windows Update Downloads *]
LangSecRef=3025
Default=False
Warning=Clean only while Windows Update isn't installing anything.
Detect=HKLM\Software\Microsoft\Windows
FileKey1=%WinDir%\SoftwareDistribution\Download|*
FileKey2=%WinDir%\SoftwareDistribution\Download\*|*|REMOVESELF

[Windows Delivery Optimization Cache *]
LangSecRef=3025
Detect=HKLM\Software\Microsoft\Windows
FileKey1=%WinDir%\ServiceProfiles\NetworkService\AppData\Local\Microsoft\Windows\DeliveryOptimization\Cache|*|RECURSE

[Microsoft DirectX Shader Cache *]
LangSecRef=3025
DetectFile=%LocalAppData%\D3DSCache
FileKey1=%LocalAppData%\D3DSCache|*
FileKey2=%LocalAppData%\D3DSCache\*|*|REMOVESELF

[GPU Shader Caches *]
LangSecRef=3025
DetectFile1=%LocalAppData%\NVIDIA
DetectFile2=%LocalAppData%\AMD
FileKey1=%LocalAppData%\NVIDIA\DXCache|*|RECURSE
FileKey2=%LocalAppData%\NVIDIA\GLCache|*|RECURSE
FileKey3=%LocalAppData%\AMD\DxCache|*|RECURSE
FileKey4=%LocalAppData%\AMD\DxcCache|*|RECURSE
FileKey5=%LocalAppData%\AMD\GLCache|*|RECURSE
FileKey6=%LocalAppData%\AMD\VkCache|*|RECURSE

[Windows Recent Documents *]
LangSecRef=3025
Default=False
Detect=HKCU\Software\Microsoft\Windows
FileKey1=%AppData%\Microsoft\Windows\Recent|*.lnk

[Windows Old Installation *]
LangSecRef=3025
Default=False
Warning=You can't go back to the previous version of Windows after this.
DetectFile=%SystemDrive%\Windows.old
FileKey1=%SystemDrive%\Windows.old|*|REMOVESELF

[Windows Recycle Bin *]
LangSecRef=3025
Detect=HKCU\Software\Microsoft\Windows
Special=RecycleBin

[Mozilla Firefox Caches *]
LangSecRef=3026
DetectFile=%AppData%\Mozilla\Firefox\Profiles
FileKey1=%LocalAppData%\Mozilla\Firefox\Profiles\*\cache2|*|REMOVESELF
FileKey2=%LocalAppData%\Mozilla\Firefox\Profiles\*\startupCache|*|REMOVESELF
FileKey3=%LocalAppData%\Mozilla\Firefox\Profiles\*\thumbnails|*|REMOVESELF
FileKey4=%AppData%\Mozilla\Firefox\Profiles\*\shader-cache|*|REMOVESELF

[Mozilla Firefox Telemetry *]
LangSecRef=3026
DetectFile=%AppData%\Mozilla\Firefox\Profiles
FileKey1=%AppData%\Mozilla\Firefox\Crash Reports|*|RECURSE
FileKey2=%AppData%\Mozilla\Firefox\Profiles\*\minidumps|*|RECURSE
FileKey3=%AppData%\Mozilla\Firefox\Profiles\*\datareporting\archived|*|RECURSE

[Mozilla Firefox Web Browsing Cookies *]
LangSecRef=3026
Default=False
Warning=Signs you out of websites.
DetectFile=%AppData%\Mozilla\Firefox\Profiles
FileKey1=%AppData%\Mozilla\Firefox\Profiles\*|cookies.sqlite;cookies.sqlite-wal;cookies.sqlite-shm

[npm Cache *]
Section=Developer Tools
Default=False
DetectFile=%LocalAppData%\npm-cache
FileKey1=%LocalAppData%\npm-cache|*
FileKey2=%LocalAppData%\npm-cache\*|*|REMOVESELF

[pip Cache *]
Section=Developer Tools
Default=False
DetectFile=%LocalAppData%\pip\cache
FileKey1=%LocalAppData%\pip\cache|*
FileKey2=%LocalAppData%\pip\cache\*|*|REMOVESELF

[Go Build Cache *]
Section=Developer Tools
Default=False
DetectFile=%LocalAppData%\go-build
FileKey1=%LocalAppData%\go-build|*
FileKey2=%LocalAppData%\go-build\*|*|REMOVESELF

[Yarn Cache *]
Section=Developer Tools
Default=False
DetectFile=%LocalAppData%\Yarn\Cache
FileKey1=%LocalAppData%\Yarn\Cache|*
FileKey2=%LocalAppData%\Yarn\Cache\*|*|REMOVESELF

[Bun Cache *]
Section=Developer Tools
Default=False
DetectFile=%UserProfile%\.bun\install\cache
FileKey1=%UserProfile%\.bun\install\cache|*
FileKey2=%UserProfile%\.bun\install\cache\*|*|REMOVESELF

[Gradle Caches *]
Section=Developer Tools
Default=False
DetectFile=%UserProfile%\.gradle\caches
FileKey1=%UserProfile%\.gradle\caches|*
FileKey2=%UserProfile%\.gradle\caches\*|*|REMOVESELF

[NuGet Caches *]
Section=Developer Tools
Default=False
DetectFile=%LocalAppData%\NuGet
FileKey1=%LocalAppData%\NuGet\v3-cache|*
FileKey2=%LocalAppData%\NuGet\v3-cache\*|*|REMOVESELF
FileKey3=%LocalAppData%\NuGet\plugins-cache|*
FileKey4=%LocalAppData%\NuGet\plugins-cache\*|*|REMOVESELF
)INI";

const char kCleanChromiumTemplate[] = R"INI([$B Caches *]
LangSecRef=$L
DetectFile=$R
FileKey1=$R\*\*Cache*|*|REMOVESELF
FileKey2=$R\*Cache*|*|REMOVESELF
FileKey3=$R\*\Service Worker\CacheStorage|*|REMOVESELF
FileKey4=$R\*\Service Worker\ScriptCache|*|REMOVESELF

[$B Telemetry *]
LangSecRef=$L
DetectFile=$R
FileKey1=$R|*.pma;*.log
FileKey2=$R\Crashpad|*|RECURSE
FileKey3=$R\*BrowserMetrics*|*|REMOVESELF

[$B Web Browsing History *]
LangSecRef=$L
DetectFile=$R
Default=False
FileKey1=$R\*|History;History-journal;Visited Links;Top Sites;Top Sites-journal;Shortcuts;Shortcuts-journal;Network Action Predictor;Network Action Predictor-journal

[$B Web Browsing Cookies *]
LangSecRef=$L
DetectFile=$R
Default=False
Warning=Signs you out of websites.
FileKey1=$R\*\Network|Cookies;Cookies-journal

[$B Web Storage *]
LangSecRef=$L
DetectFile=$R
Default=False
Warning=Signs you out of most websites and clears data that extensions keep.
FileKey1=$R\*\IndexedDB|*|REMOVESELF
FileKey2=$R\*\Local Storage|*|REMOVESELF
FileKey3=$R\*\Session Storage|*|REMOVESELF
)INI";

}  // namespace

base::Str CleanBuiltinIni() { return base::Str(kCleanBuiltinIni, (int)sizeof kCleanBuiltinIni - 1); }
base::Str CleanChromiumTemplate() { return base::Str(kCleanChromiumTemplate, (int)sizeof kCleanChromiumTemplate - 1); }
