// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formats.h"

#include <gtest/gtest.h>

#include "engine/conversion_item.h"

namespace braxel {
namespace {

// Lookups ignore case (JPEG and jpg both give 1); "*" gives -1, and unknown names or the empty
// string give UNSET_FILE_TYPE.
TEST(Formats, ExtensionLookups) {
  const std::pair<const char*, int32_t> cases[] = {
      {"JPEG", 1}, {"jpg", 1}, {"TIFF", 3}, {"tif", 3}, {"*", -1}, {"png", 8}, {"ani", 14},
      {"webp", 15}, {"AVIF", 16}, {"heic", 17}, {"HEIF", 17}, {"jxl", 18},
      // The other names the dialogs' filters offer are recognised too.
      {"jpe", 1}, {"JFIF", 1}, {"dib", 2}, {"jp2", 6}, {"jpc", 6}, {"J2C", 6},
      {"cpt", UNSET_FILE_TYPE}, {"jp", UNSET_FILE_TYPE}, {"", UNSET_FILE_TYPE}};
  for (const auto& [extension, code] : cases) EXPECT_EQ(GetFormatForExtension(extension), code) << extension;
}

TEST(Formats, CodeLookups) {
  // The second argument turns the extension into a pattern: 3 gives *.tif, -1 gives *.*, and code
  // 0, with no extension, still gives *.
  EXPECT_EQ(GetExtensionForFormat(3), "tif");
  EXPECT_EQ(GetExtensionForFormat(3, true), "*.tif");
  EXPECT_EQ(GetExtensionForFormat(-1, true), "*.*");
  EXPECT_EQ(GetExtensionForFormat(0, true), "*.");
  EXPECT_EQ(GetExtensionForFormat(0), "");
  EXPECT_EQ(GetExtensionForFormat(12), "ico");  // input-only codes still have an extension
  // New output names take the first name of a format whatever else it recognises.
  EXPECT_EQ(GetExtensionForFormat(1), "jpg");
  EXPECT_EQ(GetExtensionForFormat(2), "bmp");
  EXPECT_EQ(GetExtensionForFormat(6), "j2k");
  // A filter is a description|pattern pair followed by an all-files pair; an unknown code such as
  // 99 yields an empty string.
  EXPECT_EQ(GetFileFilterForFormat(3), "Tagged Image File Format (*.tif, *.tiff)|*.tif;*.tiff|All files (*.*)|*.*");
  EXPECT_EQ(GetFileFilterForFormat(99), "");
  // Code -1 builds one combined pattern of every picture extension, with the newer formats last,
  // and ends with an extra |.
  EXPECT_TRUE(GetFileFilterForFormat(-1).starts_with("All Picture Types|*.bmp;*.dib;*.emf;"));
  EXPECT_TRUE(GetFileFilterForFormat(-1).ends_with("All Files (*.*)|*.*|"));
  EXPECT_NE(GetFileFilterForFormat(-1).find(";*.ras;*.webp;*.avif;*.heic;*.heif;*.jxl|"), std::string::npos);
  EXPECT_EQ(GetFileFilterForFormat(17), "HEIC/HEIF (*.heic, *.heif)|*.heic;*.heif|All files (*.*)|*.*");
  EXPECT_EQ(GetExtensionForFormat(18, true), "*.jxl");
}

TEST(Formats, ListsAndTheirExtensionMaps) {
  const FormatListContents input = BuildFormatList(FormatList::kInput);
  // Entry 0 is -1 and entries 1 to 18 are codes 1 to 18, so an input position equals its code: tif
  // and tiff map to 3, heif to 17.
  ASSERT_EQ(input.entries.size(), 19u);
  EXPECT_EQ(input.entries[0].text, "[-1] Autodetect from file name");
  EXPECT_EQ(input.entries[3].text, "[3] Tagged Image File Format (*.tif)");
  EXPECT_EQ(input.positionOfExtension.at("tiff"), 3);
  EXPECT_EQ(input.positionOfExtension.at("tif"), 3);
  EXPECT_EQ(input.positionOfExtension.count("*"), 0u);
  EXPECT_EQ(input.entries.back().text, "[18] JPEG XL (*.jxl)");
  EXPECT_EQ(input.positionOfExtension.at("heif"), 17);

  // The output list skips the input-only codes 12 to 14 and 17; the new codes follow code 11.
  const FormatListContents output = BuildFormatList(FormatList::kOutput);
  std::vector<int32_t> codes;
  for (const FormatListEntry& entry : output.entries) codes.push_back(entry.code);
  EXPECT_EQ(codes, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 18}));
  // Output positions count only listed codes: jpeg is at 0 (code 1), jp2 at 5 (code 6), and webp
  // at 11 because code 15 follows the eleven codes 1 to 11.
  EXPECT_EQ(output.positionOfExtension.at("jpeg"), 0);
  EXPECT_EQ(output.positionOfExtension.at("jfif"), 0);
  EXPECT_EQ(output.positionOfExtension.at("jp2"), 5);
  EXPECT_EQ(output.positionOfExtension.at("webp"), 11);
  // heic belongs to code 17, which the output list leaves out, so it has no position there.
  EXPECT_EQ(output.positionOfExtension.count("heic"), 0u);
  EXPECT_EQ(BuildFormatList(FormatList::kSpecialProcess).entries.size(), 18u);
}

TEST(Formats, PageSelection) {
  // Across -1 to 20, unknown codes included, only TIFF (3) and codes 15 to 18 have selectable
  // pages.
  for (int32_t code = -1; code <= 20; ++code)
    EXPECT_EQ(HasSelectablePages(code), code == 3 || (code >= 15 && code <= 18)) << code;
}

TEST(ConversionItem, Defaults) {
  clsConversionOptions item;
  EXPECT_TRUE(item.IsConversion());
  // Both type codes start at the same value, which is neither -1 nor any listed code.
  EXPECT_EQ(item.lOriginalFileType, -12345678);
  EXPECT_EQ(item.lTargetFileType, -12345678);
  EXPECT_EQ(item.lConversionMethod, 1);
  // Extra params default to the text "1", next to conversion method 1 and JPEG quality 75.
  EXPECT_EQ(item.sExtraParams, "1");
  EXPECT_EQ(item.lJPegQuality, 75);
  item.sActionToDo = "S12";
  EXPECT_TRUE(item.IsSpecialProcess());
}

}  // namespace
}  // namespace braxel
