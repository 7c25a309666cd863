// SPDX-License-Identifier: GPL-3.0-or-later
// The table of special processes and the look-ups over it.
#include "special/catalogue.h"

#include <algorithm>
#include <unordered_map>

#include "engine/translate.h"

namespace braxel {
namespace {

using C = FieldControl;

// The base builder. Every other field helper starts from a Whole field and then overrides the type
// or a flag, so any SpecialField member not assigned here keeps the struct's default.
SpecialField Whole(int number, C control, int tab, std::string_view meaning, std::string_view caption,
                   std::string_view defaultText) {
  SpecialField f;
  f.number = number;
  f.type = FieldType::kWhole;
  f.control = control;
  f.tab = tab;
  f.meaning = meaning;
  f.caption = caption;
  f.defaultText = defaultText;
  return f;
}

SpecialField Real(int number, C control, int tab, std::string_view meaning, std::string_view caption,
                  std::string_view defaultText) {
  // Identical to Whole apart from the type, so control, tab and texts are set in one place.
  SpecialField f = Whole(number, control, tab, meaning, caption, defaultText);
  f.type = FieldType::kReal;
  return f;
}

// A Real shown with two decimals in its box.
SpecialField Real2(int number, C control, int tab, std::string_view meaning, std::string_view caption,
                   std::string_view defaultText) {
  // Builds on Real, so the field stays kReal and only twoDecimals is added.
  SpecialField f = Real(number, control, tab, meaning, caption, defaultText);
  f.twoDecimals = true;
  return f;
}

// A list whose stored value is the chosen position.
SpecialField Position(int number, int tab, std::string_view meaning, std::string_view caption,
                      std::vector<std::string_view> choices, std::string_view defaultText = "0") {
  // Always a kList control. Its default "0" is the first choice's position, and the choices are
  // moved in, so each field owns its own list.
  SpecialField f = Whole(number, C::kList, tab, meaning, caption, defaultText);
  f.choices = std::move(choices);
  return f;
}

// A list whose stored value is a truth: true when position 1 is chosen.
SpecialField TruthList(int number, int tab, std::string_view meaning, std::string_view caption,
                       std::vector<std::string_view> choices, std::string_view defaultText = "FALSE") {
  // Reuses Position and only changes the type, so the field keeps the kList control and its
  // choices. The default is "FALSE" unless one is given, as Deinterlace gives "1".
  SpecialField f = Position(number, tab, meaning, caption, std::move(choices), defaultText);
  f.type = FieldType::kTruth;
  return f;
}

SpecialField Check(int number, int tab, std::string_view meaning, std::string_view caption,
                   std::string_view defaultText = "FALSE") {
  // A kCheck control typed kTruth, with "FALSE" as its default.
  SpecialField f = Whole(number, C::kCheck, tab, meaning, caption, defaultText);
  f.type = FieldType::kTruth;
  return f;
}

SpecialField Colour(int number, int tab) {
  // The caption is empty, so SpecialProcessTranslatedTexts collects the meaning "background
  // colour" instead. The default is "0".
  return Whole(number, C::kColour, tab, "background colour", "", "0");
}

// A colour whose number the panel shows beside its swatch.
SpecialField ColourWithNumber(int number, int tab) {
  SpecialField f = Colour(number, tab);
  f.showColourNumber = true;
  return f;
}

// Byte, Short and the Length helpers take the field by value and return the changed copy, so they
// nest around a builder, as in LengthAtLeastOne(Short(Whole(...))). Byte and Short both set range,
// so if both wrapped one field the outer one would win.
SpecialField Byte(SpecialField f) {
  f.range = ArgumentRange::kByte;
  return f;
}

SpecialField Short(SpecialField f) {
  f.range = ArgumentRange::kShort;
  return f;
}

// A length in pixels, scaled with the preview's reduced copy.
SpecialField Length(SpecialField f, PreviewScale scale = PreviewScale::kLength) {
  // The default scale is kLength. LengthAtLeastOne passes the other value.
  f.previewScale = scale;
  return f;
}
SpecialField LengthAtLeastOne(SpecialField f) { return Length(std::move(f), PreviewScale::kLengthAtLeastOne); }

SpecialProcess Entry(int32_t id, std::string_view name, std::string_view listText,
                       std::string_view description, std::string_view operation,
                       std::vector<std::string_view> tabs = {}, std::vector<SpecialField> fields = {}) {
  // Processes without parameters pass no tabs or fields, which leaves both empty and gives them an
  // empty default text in DefaultProcessFieldsText.
  SpecialProcess p;
  p.id = id;
  p.symbolicName = name;
  p.listText = listText;
  p.description = description;
  p.operation = operation;
  p.tabs = std::move(tabs);
  p.fields = std::move(fields);
  return p;
}

std::vector<SpecialProcess> BuildCatalogue() {
  // The order of the push_back calls is the catalogue order. The combo box list, the settings keys
  // and the translated texts all follow it, so inserting an entry moves everything after it. Ids
  // need not follow this order: 100 comes first and 30 last.
  std::vector<SpecialProcess> t;
  t.push_back(Entry(100, "SP_LAUNCH_PROGRAM", "(*.*) Launch (Run) a program",
                      "Launches a program or batch file.", ""));

  // Resize's default text traces to "100^100^0^0^FALSE": the five field defaults in vector order,
  // joined by carets.
  SpecialProcess resize = Entry(
      2, "SP_TRANSFORM_RESIZE", "Transform: Resize Image",
      "Resizes an image. Decreases or magnifies image size using various interpolation methods.", "Resize",
      {"Width And Height", "Interpolation", "Background Color"},
      {LengthAtLeastOne(Short(Whole(11, C::kBox1, 1, "width in pixels", "(pixels) Width of image", "100"))),
       LengthAtLeastOne(Short(Whole(12, C::kBox2, 1, "height in pixels", "(pixels) Height of image", "100"))),
       Position(13, 2, "interpolation", "Method of interpolation of pixel color", {"None", "bilinear", "bicubic"}),
       Colour(14, 3), Check(15, 1, "keep aspect ratio", "Retain Aspect Ratio")});
  // fields[4] is the aspect-ratio Check (number 15) only because of its place in the vector above,
  // so reordering the fields would flag another one. translateChoices false keeps the
  // interpolation choices out of SpecialProcessTranslatedTexts.
  resize.fields[4].upperCaseTruth = true;
  resize.translateChoices = false;
  t.push_back(std::move(resize));

  SpecialProcess rotate = Entry(
      3, "SP_TRANSFORM_ROTATE", "Transform: Rotate Image", "Rotates an image.", "Rotate",
      {"Angle of Rotation", "Background Color"},
      {Real2(11, C::kBox1, 1, "angle in degrees", "(degrees) Angle of rotation [-360.0 to +360.0]", "90"),
       Colour(12, 2)});
  // With this flag the default becomes "90^0^": the defaults "90" and "0" joined, then one more
  // caret.
  rotate.defaultEndsWithCaret = true;
  t.push_back(std::move(rotate));

  t.push_back(Entry(4, "SP_TRANSFORM_AUTOCROP", "Transform: Autocrop",
                      "Removes borders of the same color around the image.", "AutoCrop"));
  t.push_back(Entry(5, "SP_FLIP", "Transform: Flip", "Flips an image either vertically or horizontally.", "Flip",
                      {"Flip Direction"},
                      {Position(11, 1, "direction", "Specify a flip direction", {"Horizontal", "Vertical"})}));
  // The default text is "0^0^0". Only this colour field shows its number beside the swatch.
  t.push_back(Entry(6, "SP_SHIFT", "Transform: Shift", "Moves an image as specified in the X and Y directions.",
                      "Shift", {"Offset", "Background Color"},
                      {Length(Whole(11, C::kBox1, 1, "horizontal offset in pixels", "(pixels) Horizontal offset", "0")),
                       Length(Whole(12, C::kBox2, 1, "vertical offset in pixels", "(pixels) Vertical offset", "0")),
                       ColourWithNumber(13, 2)}));
  // Perspective and Skew share this layout, with default "FALSE^45". The lambda is called once per
  // entry, so each entry gets its own vector.
  const auto correction = [] {
    return std::vector<SpecialField>{
        TruthList(11, 1, "vertical correction", "Specify a correction direction", {"Horizontal", "Vertical"}),
        Real(12, C::kBox2, 1, "pitch angle in degrees", "(degrees) Pitch angle [-90.0 to +90.0]", "45")};
  };
  t.push_back(Entry(7, "SP_PERSPECTIVE", "Transform: Perspective",
                      "Transform the oblique plane of a rectangular image to a straight on view.", "Perspective",
                      {"Correction Direction and Angle"}, correction()));
  t.push_back(Entry(8, "SP_SKEW", "Transform: Skew", "Move one border relative to the opposite one.", "Skew",
                      {"Correction Direction and Angle"}, correction()));
  t.push_back(Entry(9, "SP_TWIRL", "Transform: Twirl", "Rotates the image more at the center than at the edges.",
                      "Twirl", {"Angle"},
                      {Real(11, C::kBox1, 1, "angle in degrees", "(degrees) Pitch angle [-360.0 to +360.0]", "50")}));
  t.push_back(Entry(10, "SP_REPRODUCE", "Transform: Reproduce",
                      "Creates multiple copies of the input image along vertical and horizontal axis.", "Reproduce",
                      {"Number of copies"}, {Whole(11, C::kBox1, 1, "copies", "Number of copies [1 to 32]", "2")}));
  t.push_back(Entry(11, "SP_AUTOCONTRAST", "Color: Autocontrast",
                      "Adjusts the overall contrast and mixture of colors within an image.", "AutoContrast"));
  t.push_back(Entry(12, "SP_AUTOLEVEL", "Color: Auto-level",
                      "Defines the lightest and darkest pixels in each color channel as white and black and then "
                      "redistributes intermediate pixel values proportionately.",
                      "AutoLevel"));
  t.push_back(Entry(13, "SP_BALANCEHLS", "Color: Hue, lightness, saturation",
                      "Adjusts the hue, lightness and saturation of an image.", "BalanceHLS",
                      {"Hue", "Lightness", "Saturation"},
                      {Real2(11, C::kBox1, 1, "hue", "Hue, color rotation [-360.0 to 360.0]", "0"),
                       Real2(12, C::kBox1b, 2, "lightness", "Lightness [-1.0 to 1.0]", "0"),
                       Real2(13, C::kBox1c, 3, "saturation", "Saturation [-1.0 to 1.0]", "0")}));
  // Blue, Green and Red differ only in meaning. The shared caption "Adjust color level [-255 to
  // 255]" and the shared tab text are each collected only once by the de-duplication in
  // SpecialProcessTranslatedTexts.
  const auto level = [](std::string_view meaning) {
    return std::vector<SpecialField>{
        Whole(11, C::kBox1, 1, meaning, "Adjust color level [-255 to 255]", "128")};
  };
  t.push_back(Entry(14, "SP_BLUE", "Color: Blue", "Adjusts the color level.", "AdjustBlue", {"Color Adjustment"},
                      level("level of the blue channel")));
  t.push_back(Entry(15, "SP_BRIGHTNESS", "Color: Brightness", "Modify image brightness", "Brightness",
                      {"Brightness"},
                      {Whole(11, C::kBox1, 1, "brightness change", "Adjust brightness level [-255 to 255]", "40")}));
  // Every channel uses the byte range, and the default text is "255^255^255".
  t.push_back(Entry(16, "SP_COLORIZE", "Color: Red, Green, Blue (lightness)",
                      "Adjusts the lightness of each color component.", "AdjustRGB", {"Red", "Green", "Blue"},
                      {Byte(Whole(11, C::kBox1, 1, "red", "Red [0 to 255]", "255")),
                       Byte(Whole(12, C::kBox1b, 2, "green", "Green [0 to 255]", "255")),
                       Byte(Whole(13, C::kBox1c, 3, "blue", "Blue [0 to 255]", "255"))}));
  t.push_back(Entry(17, "SP_CONTRAST", "Color: Contrast", "Modify overall contrast and color mixture.", "Contrast",
                      {"Contrast"},
                      {Real(11, C::kBox1, 1, "colour stretch coefficient", "Coefficient of Color Stretch [0.0 to 1.0]",
                            "0.75")}));
  t.push_back(Entry(18, "SP_DESATURATE", "Color: Desaturate",
                      "The method converts a color image to a grayscale image replacing each pixel with its "
                      "lightness value in Hue-Lightness-Saturation presentation.",
                      "Desaturate"));
  t.push_back(Entry(19, "SP_EQUALIZE", "Color: Equalize",
                      "Redistributes the brightness values of the pixels so they more evenly represent the entire "
                      "range of brightness levels.",
                      "Equalize", {"Equalize"},
                      {Real(11, C::kBox1, 1, "brightness level", "Brightness level [Must be >= 0.0]", "0.5")}));
  t.push_back(Entry(20, "SP_GAMMA", "Color: Gamma",
                      "Change gamma. Higher gamma settings show darker images, lower gamma settings show lighter "
                      "images.",
                      "Gamma", {"Gamma"},
                      {Real(11, C::kBox1, 1, "gamma", "Gamma level. [Must be >= 0.0, 1.0 = No change]", "0.5")}));
  t.push_back(Entry(21, "SP_GREEN", "Color: Green", "Adjusts the color level.", "AdjustGreen",
                      {"Color Adjustment"}, level("level of the green channel")));
  t.push_back(Entry(22, "SP_HUE", "Color: Hue", "Change hue.", "Hue", {"Hue"},
                      {Real(11, C::kBox1, 1, "hue rotation in degrees",
                            "Hue. Angle of color rotation [-360.0 to +360.0]", "0.0")}));
  t.push_back(Entry(23, "SP_INTENSITY", "Color: Intensity",
                      "Transform a color image to a grayscale image replacing each pixel with its intensity value.",
                      "Intensity"));
  t.push_back(Entry(24, "SP_INVERT", "Color: Invert", "Invert image.", "Invert"));
  t.push_back(Entry(25, "SP_LIGHTNESS", "Color: Lightness", "Change lightness", "Lightness", {"Lightness"},
                      {Real(11, C::kBox1, 1, "lightness", "-1.0 (all black) to 1.0 (all white)", "0.2")}));
  t.push_back(Entry(26, "SP_POSTERIZE", "Color: Tonal Levels",
                      "Specify the number of tonal levels for each channel in an image and then maps pixels to the "
                      "closest matching level.",
                      "Posterize", {"Number of Tonal Levels for each channel"},
                      {Whole(11, C::kBox1, 1, "levels per channel",
                             "Number of Tonal Levels for each channel [2 to 255]", "5")}));
  t.push_back(Entry(27, "SP_RED", "Color: Red", "Adjusts the color level.", "AdjustRed", {"Color Adjustment"},
                      level("level of the red channel")));
  t.push_back(Entry(28, "SP_SATURATION", "Color: Saturation", "Change the saturation.", "Saturation",
                      {"Saturation Level"},
                      {Real(11, C::kBox1, 1, "saturation",
                            "Saturation level. -1.0 (same as desaturate) to 1.0 (all pixels extremely saturated)",
                            "0")}));
  t.push_back(Entry(29, "SP_THRESHOLD", "Color: Threshold",
                      "Converts color or grayscale images to high contrast, black and white.", "Threshold", {"Center"},
                      {Byte(Whole(11, C::kBox1, 1, "threshold",
                                  "Threshold level [0 to 255].  All pixels greater than threshold are turned to "
                                  "white, less than to black",
                                  "100"))}));
  // Id 30 is missing from this run of ids; it is pushed at the end of the table.
  t.push_back(Entry(31, "SP_ADDNOISE", "Effect: Add Noise", "Random pixels are added.", "AddNoise",
                      {"Level and Noise Type"},
                      {TruthList(11, 1, "monochrome noise", "Type of noise to apply", {"Color", "Black & White"}),
                       Whole(12, C::kBox2, 1, "noise level", "Noise level [must be >= 0]", "35")}));
  // The default text follows vector order (field 11, then 12), not box order, although field 11
  // sits in kBox2 and field 12 in kBox1.
  t.push_back(Entry(32, "SP_DIFFUSE", "Effect: Diffuse", "Blurs image by shuffling pixels.", "Diffuse",
                      {"Distance and Penetration"},
                      {Real(11, C::kBox2, 1, "penetration", "Penetration. [>=0]", "10"),
                       Length(Whole(12, C::kBox1, 1, "maximum displacement in pixels",
                                    "(pixels) Maximum displacement distance of diffusion [Must be >= 0]", "10"))}));
  t.push_back(Entry(33, "SP_DILATION", "Effect: Dilation", "Dilation effect.", "Dilation",
                      {"Color Level, Threshold and Square"},
                      {Check(11, 1, "square (not cross) dilation",
                             "Square Color Dilation (unchecked means cross color dilation)"),
                       Byte(Whole(12, C::kBox1, 1, "colour level", "Color level to dilate [0 to 255]", "100")),
                       Byte(Whole(13, C::kBox2, 1, "threshold", "Threshold level [0 to 255]", "100"))}));
  // Fields are in number order while their tabs run 1, 3, 2, and the default text follows the
  // vector: "0^10^1".
  t.push_back(Entry(34, "SP_EMBOSS", "Effect: Emboss", "Embossing effect.", "Emboss",
                      {"Angle", "Height", "Brightness"},
                      {Real2(11, C::kBox1, 1, "angle", "Angle [0.0 to 360.0]", "0"),
                       Real2(12, C::kBox1c, 3, "brightness", "Brightness adjustment [>0.0]", "10"),
                       Whole(13, C::kBox1b, 2, "height", "Height [0 to 16]", "1")}));
  t.push_back(Entry(35, "SP_EROSION", "Effect: Erosion", "Erosion effect.", "Erosion",
                      {"Color Level, Threshold and Square"},
                      {Check(11, 1, "square (not cross) erosion",
                             "Square Color Erosion (unchecked means cross color erosion)"),
                       Byte(Whole(12, C::kBox1, 1, "colour level", "Color level to erode [0 to 255]", "40")),
                       Byte(Whole(13, C::kBox2, 1, "threshold", "Threshold level [0 to 255]", "40"))}));
  t.push_back(Entry(36, "SP_GAUSSIANBLUR", "Effect: Gaussian Blurr", "Apply Gaussian blur.", "GaussianBlur",
                      {"Amount"}, {Length(Whole(11, C::kBox1, 1, "fuzziness", "Fuzziness [0 to 255]", "1"))}));
  t.push_back(Entry(37, "SP_HALFTONES", "Effect: Half tones", "Apply halftoning", "Halftones",
                      {"Size and Contrast"},
                      {Real(11, C::kBox2, 1, "contrast of the pattern", "Contrasting level of the halftone pattern",
                            "1"),
                       LengthAtLeastOne(Whole(12, C::kBox1, 1, "cell size", "Size of halftone cell [1 to 255]", "1"))}));
  t.push_back(Entry(38, "SP_MOSAIC", "Effect: Mosaic", "Mosaic effect.", "Mosaic", {"Tile Size and Complexity"},
                      {Check(11, 1, "no colour interpretation",
                             "No color interpratation (Unchecked is more realistic)"),
                       LengthAtLeastOne(Whole(12, C::kBox1, 1, "tile size in pixels", "(pixels) Tile size [>=1]", "6"))}));
  t.push_back(Entry(39, "SP_MOTIONBLUR", "Effect: Motion Blur", "Motion Blur effect.", "MotionBlur",
                      {"Angle and Amount"},
                      {Real(11, C::kBox1, 1, "angle", "Angle [0.0 to 360.0]", "0"),
                       Length(Whole(12, C::kBox2, 1, "amount", "Amount of intensity [2 to 255]", "10"))}));
  t.push_back(Entry(40, "SP_RADIALBLUR", "Effect: Radial Blur", "Radial Blur effect.", "RadialBlur",
                      {"Displacement Level"},
                      {Real(11, C::kBox1, 1, "displacement in percent",
                            "(Percent) Displacement level [0.0 to 100.0]", "50")}));
  t.push_back(Entry(41, "SP_RELIEF", "Effect: Relief", "Embossing effect.", "Relief",
                      {"Angle", "Brightness", "Smoothness"},
                      {Real2(11, C::kBox1, 1, "angle", "Angle [0.0 to 360.0]", "0"),
                       Real2(12, C::kBox1b, 2, "brightness", "Brightness [>=0.0]", "4"),
                       Real2(13, C::kBox1c, 3, "evening-out value", "Evening-out relief map value [0.0 to 16.0]",
                             "10")}));
  // The default text is "10^5^0", the last part being the first texture position.
  t.push_back(Entry(42, "SP_TEXTURIZE", "Effect: Texturize", "Textured embossing effect.", "Texturize",
                      {"Angle and Brightness", "Type"},
                      {Real2(11, C::kBox1, 1, "light angle", "(percent) Angle of light [0.0 to 360.0]", "10"),
                       Real2(12, C::kBox2, 1, "brightness", "Brightness [>=0.0]", "5"),
                       Position(13, 2, "texture type", "Type of embossing texture",
                                {"Normal density", "Soft noise", "Dense noise", "Normal waves", "Soft waves",
                                 "Dense waves"})}));
  t.push_back(Entry(43, "SP_TRACECONTOURS", "Effect: Trace Contours", "Trace Contours effect.", "TraceContours",
                      {"Level, Threshold and Intensity"},
                      {Check(11, 1, "intensity (not colour) contours",
                             "Do intensity contours (unchecked means do color contours)"),
                       Byte(Whole(12, C::kBox1, 1, "level", "Level [0 to 255]", "100")),
                       Byte(Whole(13, C::kBox2, 1, "threshold", "Threshold level [0 to 255]", "100"))}));
  // Typed kWhole with readAsReal set, the only field in the table built this way.
  SpecialField zoom =
      Whole(11, C::kBox1, 1, "blur intensity in percent", "(percent) Blur intensity [0.0 to 100.0]", "50");
  zoom.readAsReal = true;
  t.push_back(Entry(44, "SP_ZOOMBLUR", "Effect: Zoom Blur", "Zoom blur effect.", "ZoomBlur", {"Fuzzy Level"},
                      {zoom}));
  // The stored value is a position, so the choice order matters: position 0 is "Medium" here but
  // "Strong" for the low pass filter below.
  t.push_back(Entry(45, "SP_FILTERHIGHPASS", "Filter: High pass", "Apply high pass filter.", "HighPassFilter",
                      {"Filter type"},
                      {Position(11, 1, "strength", "High pass filter type", {"Medium", "Strong", "Weak"})}));
  t.push_back(Entry(46, "SP_FILTER_LOWPASS", "Filter: Low Pass", "Apply low pass filter.", "LowPassFilter",
                      {"Filter type"},
                      {Position(11, 1, "strength", "Low pass filter type", {"Strong", "Medium", "Weak"})}));
  t.push_back(Entry(47, "SP_FILTERDIFFERENCE", "Filter: Difference", "Apply difference filter.",
                      "DifferenceFilter", {"Filter type"},
                      {Position(11, 1, "search direction", "Search direction",
                                {"Up", "Up-Left", "Left", "Down-Left", "Down", "Down-Right", "Right", "Up-Right"})}));
  t.push_back(Entry(48, "SP_FILTERLAPLAS", "Filter: Laplas", "Apply Laplas filter.", "LaplasFilter",
                      {"Filter type"},
                      {Position(11, 1, "kind", "Filter type..", {"Laplas High", "Laplas Low"})}));
  // Each call makes one list field with default "0". The axes vector is reused by Sobel, Prewitt
  // and Isotropic.
  const auto direction = [](std::vector<std::string_view> choices) {
    return std::vector<SpecialField>{Position(11, 1, "direction", "Irregularity direction", std::move(choices))};
  };
  const std::vector<std::string_view> axes = {"Vertical", "Horizontal"};
  t.push_back(Entry(49, "SP_FILTERSOBEL", "Filter: Sobel", "Apply Sobel filter", "SobelFilter",
                      {"Irregularity direction detection"}, direction(axes)));
  t.push_back(Entry(50, "SP_FILTERPREWITT", "Filter: Prewitt", "Apply Prewitt filter", "PrewittFilter",
                      {"Irregularity direction detection"}, direction(axes)));
  t.push_back(Entry(51, "SP_FILTERROBERTS", "Filter: Roberts", "Apply Prewitt filter", "RobertsFilter",
                      {"Irregularity direction detection"}, direction({"1st diagonal", "2nd diagonal"})));
  t.push_back(Entry(52, "SP_FILTERISOTROPIC", "Filter: Isotropic", "Apply Isotropic filter", "IsotropicFilter",
                      {"Irregularity direction detection"}, direction(axes)));
  t.push_back(Entry(53, "SP_FILTERLINEDETECTION", "Filter: Line Detection", "Apply directional line filter",
                      "LineDetectionFilter", {"Irregularity direction detection"},
                      direction({"Vertical", "Horizontal", "1st diagonal", "2nd diagonal"})));
  t.push_back(Entry(54, "SP_FILTERBLUR", "Filter: Blur", "Apply blur filter.", "BlurFilter", {"Amount"},
                      {Real(11, C::kBox1, 1, "amount", "[0.0 to +1.0]", "0")}));
  t.push_back(Entry(55, "SP_FILTERSHARPEN", "Filter: Sharpen", "Apply sharpen filter.", "SharpenFilter",
                      {"Amount"}, {Real(11, C::kBox1, 1, "amount", "[0.0 to +1.0]", "0")}));
  // Not offered in the list, but kept in the settings file and run from job rows.
  t.push_back(Entry(56, "SP_FILTERMEDIAN", "", "", "MedianFilter", {}, {Position(11, 1, "kind", "", {})}));
  // This process has no fields, so defaultOverride supplies "0" where the fields would give an
  // empty text.
  SpecialProcess positional = Entry(57, "SP_FILTERPOSITIONAL", "", "", "");
  positional.defaultOverride = "0";
  t.push_back(std::move(positional));
  // Minimal and Maximal each get their own copy, with default text "2".
  const auto size = [] {
    return std::vector<SpecialField>{
        LengthAtLeastOne(Whole(11, C::kBox1, 1, "filter size", "Size of the filtering [1 to 256]", "2"))};
  };
  t.push_back(Entry(58, "SP_FILTERMINIMAL", "Filter: Minimal",
                      "Apply minimal filter. Increases sizes of zones with minimal colors brightness.",
                      "MinimalFilter", {"Size"}, size()));
  t.push_back(Entry(59, "SP_FILTERMAXIMAL", "Filter: Maximal",
                      "Apply maximal filter. Increases sizes of zones with maximal colors brightness.",
                      "MaximalFilter", {"Size"}, size()));
  // The truth list defaults to "1" rather than "FALSE", so the default text is "1^FALSE".
  t.push_back(Entry(60, "SP_FILTERDEINTERLACE", "Filter: Deinterlace",
                      "Removes video interlacing artifacts by interpolating or duplicating even/odd lines.",
                      "Deinterlace", {"Even/Odd and Interpolation"},
                      {TruthList(11, 1, "odd lines", "Select which lines to deinterlace", {"Even", "Odd"}, "1"),
                       Check(12, 1, "interpolate", "Interpolate Colors")}));
  // When listed, this is the entry FillInSpecialProcessesComboBox shows without the "[id] "
  // prefix.
  t.push_back(Entry(SP_NOT_LISTED, "SP_NOT_LISTED", "I NEED SOMETHING NOT LISTED!!!!!!!", "", ""));
  // Empty texts add nothing to SpecialProcessTranslatedTexts, which skips empty strings.
  t.push_back(Entry(SP_RUN_JOB_FILE, "SP_RUN_JOB_FILE", "", "", ""));
  t.push_back(Entry(30, "", "", "", ""));
  return t;
}

}  // namespace

// Searches by field number, not by position, and returns the first match. For Resize, Field(15) is
// fields[4]; an unknown number gives nullptr.
const SpecialField* SpecialProcess::Field(int number) const {
  for (const SpecialField& f : fields)
    if (f.number == number) return &f;
  return nullptr;
}

const std::vector<SpecialProcess>& SpecialProcessCatalogue() {
  // Built once on the first call; the language makes that one initialisation even with concurrent
  // first calls. The vector never changes afterwards, so pointers into it stay valid, which
  // FindSpecialProcess relies on.
  static const std::vector<SpecialProcess> catalogue = BuildCatalogue();
  return catalogue;
}

const SpecialProcess* FindSpecialProcess(int32_t id) {
  // The map is built once from pointers into the static catalogue. emplace keeps the first entry
  // if an id repeats, and an unknown id gives nullptr below.
  static const std::unordered_map<int32_t, const SpecialProcess*> byId = [] {
    std::unordered_map<int32_t, const SpecialProcess*> map;
    for (const SpecialProcess& p : SpecialProcessCatalogue()) map.emplace(p.id, &p);
    return map;
  }();
  const auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

std::string DefaultProcessFieldsText(const SpecialProcess& process) {
  // The override wins even if the process has fields.
  if (process.defaultOverride) return std::string(*process.defaultOverride);
  std::string text;
  for (size_t i = 0; i < process.fields.size(); ++i) {
    if (i > 0) text += "^";
    text += process.fields[i].defaultText;
  }
  // The caret is appended only to non-empty text, so a process without fields gets "" even with
  // the flag set.
  if (process.defaultEndsWithCaret && !text.empty()) text += "^";
  return text;
}

std::string DefaultParameterString(int32_t id) {
  const SpecialProcess* process = FindSpecialProcess(id);
  // An unknown id gives "", not the bare prefix.
  if (process == nullptr) return "";
  return std::string(kDefaultConversionOptionsPrefix) + DefaultProcessFieldsText(*process);
}

std::string SettingsKeyName(int32_t id) {
  const SpecialProcess* process = FindSpecialProcess(id);
  if (process == nullptr || !process->HasSettingsKey()) return "";
  // Example: id 2 gives "sSP_Details_SP_TRANSFORM_RESIZE".
  return "sSP_Details_" + std::string(process->symbolicName);
}

std::vector<SettingsKeyDefault> SpecialProcessSettingsKeys() {
  std::vector<SettingsKeyDefault> keys;
  // The keys come in catalogue order, the order ReadMainWindowSettings expects for its
  // special-process defaults.
  for (const SpecialProcess& p : SpecialProcessCatalogue())
    if (p.HasSettingsKey()) keys.push_back({p.id, SettingsKeyName(p.id), DefaultParameterString(p.id)});
  return keys;
}

std::vector<std::string_view> SpecialProcessTranslatedTexts() {
  std::vector<std::string_view> texts;
  const auto add = [&](std::string_view text) {
    // The linear find keeps first-seen order and drops repeats, so "Color Adjustment" from Blue,
    // Green and Red appears once.
    if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  };
  for (const SpecialProcess& p : SpecialProcessCatalogue()) {
    add(p.listText);
    add(p.description);
    for (const std::string_view tab : p.tabs) add(tab);
    for (const SpecialField& field : p.fields) {
      // The caption is preferred, and the meaning is used only when the caption is empty, as for
      // the colour fields.
      add(field.caption.empty() ? field.meaning : field.caption);
      // Choices are collected only when translateChoices is true, which Resize switches off.
      if (p.translateChoices)
        for (const std::string_view choice : field.choices) add(choice);
    }
  }
  return texts;
}

int32_t ChoiceList::SelectedItemData(int32_t fallback) const {
  // Any index outside the entries, including -1 for no selection, gives the fallback.
  if (listIndex < 0 || listIndex >= static_cast<int>(entries.size())) return fallback;
  return entries[static_cast<size_t>(listIndex)].itemData;
}

void FillInSpecialProcessesComboBox(ChoiceList& list) {
  list.entries.clear();
  for (const SpecialProcess& p : SpecialProcessCatalogue()) {
    if (!p.Listed()) continue;
    std::string text = Translate(p.listText);
    // Example: id 2 becomes "[2] " followed by the translated "Transform: Resize Image".
    if (p.id != SP_NOT_LISTED) text = "[" + std::to_string(p.id) + "] " + text;
    list.entries.push_back({std::move(text), p.id});
  }
  // Selects the first listed entry. If nothing was listed, index 0 is out of range and
  // SelectedItemData returns its fallback.
  list.listIndex = 0;
}

}  // namespace braxel
