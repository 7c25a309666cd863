// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formats.h"

#include "engine/conversion_item.h"
#include "engine/translate.h"
#include "platform/text.h"

namespace braxel {
namespace {

// The names are shown translated in the format lists.
constexpr ImageFormat kFormats[] = {
    {1, TranslatableText("JPEG"), " (*.JPG)", "jpg", {"jpg", "jpeg", "jpe", "jfif"}, true, "JPEG (*.jpg)|*.jpg|All files (*.*)|*.*"},
    {2, TranslatableText("Windows Bitmap"), " (*.bmp)", "bmp", {"bmp", "dib"}, true,
     "Windows Bitmap (*.bmp)|*.bmp|All files (*.*)|*.*"},
    {3, TranslatableText("Tagged Image File Format"), " (*.tif)", "tif", {"tif", "tiff"}, true,
     "Tagged Image File Format (*.tif, *.tiff)|*.tif;*.tiff|All files (*.*)|*.*"},
    {4, TranslatableText("GIF"), " (*.gif)", "gif", {"gif", ""}, true, "Graphic Image Format (*.gif)|*.gif|All files (*.*)|*.*"},
    {5, TranslatableText("EMF"), " (*.emf)", "emf", {"emf", ""}, true, "EMF (*.emf)|*.emf|All files (*.*)|*.*"},
    {6, TranslatableText("J2K"), " (*.j2k)", "j2k", {"j2k", "jp2", "jpc", "j2c"}, true, "J2K (*.j2k)|*.j2k|All files (*.*)|*.*"},
    {7, TranslatableText("PCX bitmap format"), " (*.pcx)", "pcx", {"pcx", ""}, true, "PCX Bitmap (*.pcx)|*.pcx|All files (*.*)|*.*"},
    {8, TranslatableText("Portable Network Graphics"), " (*.png)", "png", {"png", ""}, true,
     "Portable Network Graphics (*.png)|*.png|All files (*.*)|*.*"},
    {9, TranslatableText("Sun Rasterfile"), " (*.ras)", "ras", {"ras", ""}, true,
     "Sun Rasterfile (*.ras)|*.ras|All files (*.*)|*.*"},
    {10, TranslatableText("Targa File"), " (*.tga)", "tga", {"tga", ""}, true, "Targa File (*.tga)|*.tga|All files (*.*)|*.*"},
    {11, TranslatableText("Windows Meta File"), " (*.wmf)", "wmf", {"wmf", ""}, true,
     "Windows Meta File (*.wmf)|*.wmf|All files (*.*)|*.*"},
    {12, TranslatableText("Windows Icon"), " (*.ico)", "ico", {"ico", ""}, false, "Icon (*.ico)|*.ico|All files (*.*)|*.*"},
    {13, TranslatableText("Windows Cursor"), " (*.cur)", "cur", {"cur", ""}, false, "Cursor (*.cur)|*.cur|All files (*.*)|*.*"},
    {14, TranslatableText("Windows Animated Cursor"), " (*.ani)", "ani", {"ani", ""}, false, "Ani (*.ani)|*.ani|All files (*.*)|*.*"},
    {15, TranslatableText("WebP"), " (*.webp)", "webp", {"webp", ""}, true, "WebP (*.webp)|*.webp|All files (*.*)|*.*"},
    {16, TranslatableText("AVIF"), " (*.avif)", "avif", {"avif", ""}, true, "AVIF (*.avif)|*.avif|All files (*.*)|*.*"},
    // Input only: writing HEVC needs an encoder with patent licensing that Braxel does not ship.
    {17, TranslatableText("HEIC/HEIF"), " (*.heic)", "heic", {"heic", "heif"}, false,
     "HEIC/HEIF (*.heic, *.heif)|*.heic;*.heif|All files (*.*)|*.*"},
    {18, TranslatableText("JPEG XL"), " (*.jxl)", "jxl", {"jxl", ""}, true, "JPEG XL (*.jxl)|*.jxl|All files (*.*)|*.*"},
};

// The filter that GetFileFilterForFormat returns for the autodetect code: description and pattern
// pairs joined by '|', starting with one entry that matches every picture extension, then one
// entry per family of formats, and ending with all files.
constexpr std::string_view kCombinedFilter =
    "All Picture Types|*.bmp;*.dib;"
    "*.emf;*.gif;*.png;*.ico;*.jpg;*.jpe;*.jpeg;"
    "*.tif;*.tiff;*.cpt;*.wmf;*.ani;*.cur;*.jp2;*.jpc;*.j2k;*.tga;*.pcx;*.ras;"
    "*.webp;*.avif;*.heic;*.heif;*.jxl|"
    "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|"
    "GIF Images (*.gif)|*.gif|"
    "PNG Images (*.png)|*.png|"
    "JPEG Images (*.jpg;*jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg|"
    "JPEG 2000 Images (*.jp2;*.jpc;*.j2k)|*.jp2;*.jpc;*.j2k|"
    "TGA Images (*.tga)|*.tga|"
    "PCX Images (*.pcx)|*.pcx|"
    "RAS Images (*.ras)|*.ras|"
    "TIFF Images(*.tif,*.tiff,*.cpt)|*.tif;*.tiff;*.cpt|"
    "Metafiles (*.wmf;*emf)|*.wmf;*emf|"
    "Icons (*.ico)|*.ico|"
    "Cursors (*.ani;*.cur)|*.ani;*.cur|"
    "WebP Images (*.webp)|*.webp|"
    "AVIF Images (*.avif)|*.avif|"
    "HEIC Images (*.heic;*.heif)|*.heic;*.heif|"
    "JPEG XL Images (*.jxl)|*.jxl|"
    "All Files (*.*)|*.*|";

}  // namespace

// The span views the static table, so it stays valid for the whole run; the entries come in table
// order, codes 1 to 18.
std::span<const ImageFormat> ImageFormats() { return kFormats; }

// A linear scan of the table that returns the first entry with the code. FormatAutodetect is not
// in the table and gives nullptr like any unknown code, so callers that accept -1 must test for it
// first, as GetExtensionForFormat does.
const ImageFormat* FindImageFormat(int32_t code) {
  for (const ImageFormat& format : kFormats)
    if (format.code == code) return &format;
  return nullptr;
}

std::string GetExtensionForFormat(int32_t code, bool asPattern) {
  std::string extension;
  // Autodetect gives "*", so its pattern form is "*.*". An unknown code leaves the extension empty
  // and gives "" or "*.". Example: code 3 gives "tif", or "*.tif" with the pattern flag.
  if (code == FormatAutodetect) {
    extension = "*";
  } else if (const ImageFormat* format = FindImageFormat(code)) {
    extension = std::string(format->extension);
  }
  return asPattern ? "*." + extension : extension;
}

int32_t GetFormatForExtension(std::string_view extension) {
  // Letter case is folded before any comparison, so "JPEG" becomes "jpeg" and matches the second
  // extension of code 1.
  const std::string lower = ToLowerAscii(extension);
  if (lower == "*") return FormatAutodetect;
  // The first format in table order wins. No extension appears under two formats in the table, so
  // each extension maps to exactly one code. The empty test keeps the unused extension slots from
  // matching.
  for (const ImageFormat& format : kFormats)
    for (std::string_view known : format.extensions)
      if (!known.empty() && lower == known) return format.code;
  return UNSET_FILE_TYPE;
}

std::string GetFileFilterForFormat(int32_t code) {
  // Autodetect gets the combined filter, a known code gets its own filter, and anything else gets
  // an empty string.
  if (code == FormatAutodetect) return std::string(kCombinedFilter);
  const ImageFormat* format = FindImageFormat(code);
  return format ? std::string(format->filter) : std::string();
}

bool HasSelectablePages(int32_t code) {
  // These codes are TIFF, WebP, AVIF, HEIC/HEIF and JPEG XL in the table above.
  constexpr int32_t kPaged[] = {3, 15, 16, 17, 18};
  for (int32_t paged : kPaged)
    if (code == paged) return true;
  return false;
}

// The input list puts the autodetect entry at position 0, which shifts every format down by one.
// The output list leaves out formats whose output flag is false (codes 12, 13, 14 and 17). The
// special-process list takes every format with no autodetect entry.
FormatListContents BuildFormatList(FormatList list) {
  FormatListContents contents;
  if (list == FormatList::kInput)
    contents.entries.push_back({"[-1] " + Translate("Autodetect from file name"), FormatAutodetect});
  for (const ImageFormat& format : kFormats) {
    if (list == FormatList::kOutput && !format.output) continue;
    // The position comes from the entries already added, not from the code, because skipped
    // formats leave no gap. Example: in the output list, codes 1 to 11 take positions 0 to 10, so
    // WebP (15) lands at 11 and JPEG XL (18) at 13. In the input list, "jpg" maps to 1.
    const int position = static_cast<int>(contents.entries.size());
    contents.entries.push_back({"[" + std::to_string(format.code) + "] " + Translate(std::string(format.name)) +
                                    std::string(format.listSuffix),
                                format.code});
    // Every recognised extension of the format points at this entry, so "jpeg", "jpe" and "jfif"
    // select the same row as "jpg".
    for (std::string_view known : format.extensions)
      if (!known.empty()) contents.positionOfExtension[std::string(known)] = position;
  }
  return contents;
}

}  // namespace braxel
