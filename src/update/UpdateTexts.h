// Fixed texts of the update check: log lines and the script callback it calls.
#pragma once

namespace texts::update {

// The update checker.
inline constexpr char kRootLocal[] = "-----------------------------FileCheck rootlocal %s";
inline constexpr char kFileMissing[] = "------------------------------------------%s not exist";
inline constexpr char kRefusedName[] =
    "-----------------------------FileCheck %s names a place outside the writable directory";
// Takes the name, then the MD5 of the body that arrived, then the one the list gives; all three
// are strings, so the compiler cannot catch a swapped pair.
inline constexpr char kBodyMismatch[] =
    "-----------------------------FileCheck %s has MD5 %s, the list says %s";
// The placeholder takes a reason such as kListSignatureMissing, which is why the reasons below are
// worded to continue this sentence after its colon.
inline constexpr char kListRefused[] =
    "-----------------------------FileCheck the file list is refused: %s";
inline constexpr char kListMd5Differs[] = "its MD5 is %s, announced %s";
inline constexpr char kListNotADictionary[] = "not a dictionary of strings";
inline constexpr char kListBadEntry[] = "the entry \"%s\" holds no MD5";
// The bound must be passed as a size_t to match %zu.
inline constexpr char kListTooLarge[] = "it is larger than %zu bytes";
// URLDownload passes this to kListRefused once the repeats shared with the file list are used up.
inline constexpr char kListSignatureMissing[] = "its signature file could not be fetched";
inline constexpr char kListSignatureMalformed[] = "its signature file is malformed";
inline constexpr char kListSignatureWrong[] = "its signature does not verify with this build's key";
// The refused list's release comes first, the stored one's second. Both must be unsigned long
// long: a 64-bit integer type may be plain unsigned long on some platforms and then needs a cast.
inline constexpr char kListReleaseOlder[] =
    "its release %llu is older than the stored release %llu";
inline constexpr char kStoredListUntrusted[] =
    "-----------------------------FileCheck the stored file list is not the one its signature "
    "signs; fetching it again";
inline constexpr char kStoredListUnreadable[] =
    "-----------------------------FileCheck the stored file list cannot be read; fetching it again";
inline constexpr char kOnDemandFailed[] =
    "-----------------------------FileCheck %s could not be fetched on demand";
inline constexpr char kLeftoverRemoved[] =
    "-----------------------------FileCheck removed %d unfinished download(s)";
inline constexpr char kRecordFailed[] = "-----------------------------FileCheck cannot record %s";
inline constexpr char kCheckAgain[] =
    "-----------------------------FileCheck no update server answered; next try in %d s";

// The file downloader.
inline constexpr char kRequestUrl[] = "%s";
inline constexpr char kRequestFailed[] = "requestFailed(): %s";
// The status is a long, hence %ld. URLDownload logs this for a status outside 200 to 299 and then
// calls requestFailed, so kRequestFailed follows it in the log.
inline constexpr char kBadStatus[] = "requestFailed(): %s answered with status %ld";
inline constexpr char kNotAnUrl[] = "requestFailed(): %s did not answer with an http URL";
// The URL comes first and the local path second, both already shortened by quoteForLog.
inline constexpr char kNotStored[] = "requestFailed(): %s could not be stored at %s";

// The launcher's replacement of the root servers (a Java system property).
inline constexpr char kRootServerProperty[] = "zarv.rootServer";
inline constexpr char kRootServerReplaced[] =
    "-----------------------------FileCheck root server replaced by %s";
// The launcher's replacement of the file requests at once.
inline constexpr char kParallelProperty[] = "zarv.parallelDownloads";
inline constexpr char kParallelReplaced[] =
    "-----------------------------FileCheck %d file requests at once";
// The refused setting is printed as text because it may not be a number at all; the two numbers
// after it are the highest count allowed and the count that stays in force.
inline constexpr char kParallelRefused[] =
    "-----------------------------FileCheck file requests at once %s is not a number from 1 to %d; "
    "keeping %d";

// Script callback.

}  // namespace texts::update
