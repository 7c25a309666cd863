// SPDX-License-Identifier: GPL-3.0-or-later
// The image operations of the special processes: geometry, colour, effects and filters.
//
// Rules every operation follows:
// - Layouts. Images are 8-bit grey, grey+alpha, RGB or RGBA; a paletted source is already
//   truecolour in the buffer. An operation keeps the layout unless its contract says otherwise:
//   grey stays grey. An operation that would give a grey image colour (a background colour that
//   is not grey, a change of one colour channel) turns it into RGB (RGBA when it has alpha) first.
//   Desaturate, Intensity, Threshold, Emboss and intensity contours give grey images.
// - Alpha. Geometry operations move alpha with the colour samples; the pixels they uncover take
//   the background colour, opaque (black, transparent with alpha, for those without a background
//   argument). Resampling and interpolation weight colours by alpha, so transparent pixels do not
//   bleed into their neighbours. Colour operations, effects and filters change the colour samples
//   only and leave alpha as it was, except Diffuse and Deinterlace, which move whole pixels.
// - Palette. The source palette kept in the metadata survives the operations that only move
//   pixels (flip, quarter turns, shift, autocrop, nearest-neighbour resize) and is dropped by every
//   other operation, whose results have colours the palette does not hold.
// - Colours are numbers red + 256 x green + 65536 x blue, 0 to 16777215. Any other number fails.
// - Parameters. A level or amount beyond the range its caption shows simply goes further and the
//   results saturate at 0 and 255; percentages stop at 0 and 100, and the 0-to-1 amounts of the
//   blur and sharpen filters at their ends. A parameter for which the operation has no meaning
//   fails with a message naming it: a count or size below its minimum or above its bound, a zero
//   gamma, a list position outside its list, a real that is not finite.
// - Size. Every output and working buffer is checked against the Limits before it is allocated,
//   and an output larger than both the input and Limits::maxOperationPixels fails. Work per pixel
//   is bounded by the parameter bounds, so no parameter makes an operation run for minutes.
// - Failure. A failed operation returns the reason and leaves the image exactly as it was.
// - Edges. Neighbourhood operations repeat the edge pixels outward.
// - Threads. The work on one image is split into bands of rows over the cores. Results are the
//   same whatever the thread count; the random effects draw from a generator keyed by the pixel's
//   position, so a file gives the same result on every run.
#pragma once

#include <cstdint>

#include "imaging/core/image.h"
#include "imaging/core/limits.h"
#include "platform/result.h"

namespace braxel::imaging::ops {

struct OpContext {
  Limits limits = Limits::FromEnvironment();
  unsigned threads = 0;  // 0: one per core, or the calling thread's SetWorkThreadsOfThisThread
};

// ---- Geometry ----

// Resamples to width x height (both at least 1). Interpolation 0 is nearest neighbour (every
// output pixel is a source pixel), 1 bilinear, 2 bicubic (Catmull-Rom); when shrinking, the
// bilinear and bicubic kernels widen with the factor, so nothing aliases. The result covers the
// whole output, so the background colour is checked but never shows.
Status Resize(Image& image, int16_t width, int16_t height, int32_t interpolation, int32_t background,
              const OpContext& ctx = {});
// Rotates clockwise by `degrees` about the centre onto a canvas that holds the whole turned image;
// the corners take the background colour. Multiples of 90 degrees are exact pixel moves; other
// angles are sampled bilinearly with antialiased edges.
Status Rotate(Image& image, double degrees, int32_t background, const OpContext& ctx = {});
// Removes the rows and columns around the image that have exactly the colour (and alpha) of the
// top-left pixel. An image of one colour stays as it is.
Status AutoCrop(Image& image, const OpContext& ctx = {});
// Vertical: top to bottom; otherwise left to right.
Status Flip(Image& image, bool vertical, const OpContext& ctx = {});
// Moves the picture right by dx and down by dy (negative: left, up) within the same size; the
// uncovered area takes the background colour.
Status Shift(Image& image, int32_t dx, int32_t dy, int32_t background, const OpContext& ctx = {});
// Straightens a plane seen at `angle` degrees: horizontal, the plane turned about the vertical
// axis (positive: its right side farther away); vertical, about the horizontal axis (positive:
// its bottom farther). Same size; the far side is enlarged; areas with no source become black
// (transparent with alpha).
Status Perspective(Image& image, bool vertical, double angle, const OpContext& ctx = {});
// Shears by `angle` degrees (-90 to 90 exclusive): horizontal moves the bottom border right
// relative to the top (positive angle), vertical moves the right border down. The canvas grows
// to hold the sheared image; the corners become black (transparent with alpha).
Status Skew(Image& image, bool vertical, double angle, const OpContext& ctx = {});
// Turns the centre by `angle` degrees (clockwise when positive), less towards the edges, not at
// all at the corners' distance.
Status Twirl(Image& image, double angle, const OpContext& ctx = {});
// Tiles `copies` x `copies` reduced copies of the image into its own size (1 to the smaller side).
Status Reproduce(Image& image, int32_t copies, const OpContext& ctx = {});

// ---- Colour ----
// Unless stated, these change the colour samples through a lookup table per channel.

// Stretches all channels together so that 0.5 % of the samples at each end become black and white.
Status AutoContrast(Image& image, const OpContext& ctx = {});
// Stretches each channel on its own from its darkest to its lightest sample.
Status AutoLevel(Image& image, const OpContext& ctx = {});
// Hue rotated by `hue` degrees; lightness and saturation moved by -1 (black, grey) to 1 (white,
// fully saturated) in the hue-lightness-saturation model, 0 being no change.
Status BalanceHLS(Image& image, double hue, double lightness, double saturation, const OpContext& ctx = {});
// Adds `level` to one channel.
Status AdjustRed(Image& image, int32_t level, const OpContext& ctx = {});
Status AdjustGreen(Image& image, int32_t level, const OpContext& ctx = {});
Status AdjustBlue(Image& image, int32_t level, const OpContext& ctx = {});
// Adds `level` to every colour channel.
Status Brightness(Image& image, int32_t level, const OpContext& ctx = {});
// Scales each channel by its level / 255 (255 keeps it).
Status AdjustRGB(Image& image, uint8_t red, uint8_t green, uint8_t blue, const OpContext& ctx = {});
// Stretches the samples away from mid-grey by 1 + coefficient (0: no change, 1: double, -1:
// flat grey; below -1 stays flat).
Status Contrast(Image& image, double coefficient, const OpContext& ctx = {});
// Grey image of each pixel's lightness, (max + min) / 2.
Status Desaturate(Image& image, const OpContext& ctx = {});
// Histogram equalisation of all channels together towards a mean brightness of `level` (0 to 1;
// 0.5 is plain equalisation, lower darker, 1 and above white). Negative levels fail.
Status Equalize(Image& image, double level, const OpContext& ctx = {});
// out = 255 x (in / 255) ^ gamma: above 1 darker, below 1 lighter. Gamma must be above 0.
Status Gamma(Image& image, double gamma, const OpContext& ctx = {});
// Hue rotated by `degrees`.
Status Hue(Image& image, double degrees, const OpContext& ctx = {});
// Grey image of each pixel's intensity, (red + green + blue) / 3.
Status Intensity(Image& image, const OpContext& ctx = {});
// 255 - sample for the colour channels.
Status Invert(Image& image, const OpContext& ctx = {});
// Lightness moved by -1 (black) to 1 (white).
Status Lightness(Image& image, double lightness, const OpContext& ctx = {});
// `levels` evenly spaced values per channel (2 and above; 256 and above change nothing).
Status Posterize(Image& image, int32_t levels, const OpContext& ctx = {});
// Saturation moved by -1 (grey) to 1 (every coloured pixel fully saturated).
Status Saturation(Image& image, double saturation, const OpContext& ctx = {});
// Grey image: white where the luma is above `threshold`, black elsewhere.
Status Threshold(Image& image, uint8_t threshold, const OpContext& ctx = {});

// ---- Effects ----

// Adds uniform noise of -level to +level (0 and above): to each channel, or with `monochrome` the
// same amount to every channel of a pixel.
Status AddNoise(Image& image, int32_t level, bool monochrome, const OpContext& ctx = {});
// Moves `penetration` percent of the pixels (0 to 100) by a random distance of up to
// `maxDisplacement` pixels (0 and above) in each direction.
Status Diffuse(Image& image, int32_t maxDisplacement, double penetration, const OpContext& ctx = {});
// Per channel over the 3 x 3 square or the cross of five: a neighbour of at least `level` spreads
// into the pixel when it is brighter by more than `threshold`.
Status Dilation(Image& image, uint8_t level, uint8_t threshold, bool square, const OpContext& ctx = {});
// The dark counterpart: a neighbour of at most `level` spreads when darker by more than `threshold`.
Status Erosion(Image& image, uint8_t level, uint8_t threshold, bool square, const OpContext& ctx = {});
// Grey relief lit from `angle` degrees (0: from the right, counter-clockwise): 128 plus `height`
// times the slope of the luma, then scaled by brightness / 10 (10 keeps it).
Status Emboss(Image& image, double angle, int32_t height, double brightness, const OpContext& ctx = {});
// Gaussian blur of standard deviation `fuzziness` pixels (0 to 255; 0 changes nothing).
Status GaussianBlur(Image& image, int32_t fuzziness, const OpContext& ctx = {});
// Halftone screen of round dots in cells of `cellSize` pixels (1 and above), per channel; the dot
// edges are as sharp as `contrast` (1 a one-pixel ramp, larger sharper, 0 flat grey).
Status Halftones(Image& image, int32_t cellSize, double contrast, const OpContext& ctx = {});
// Square tiles of `tileSize` pixels (1 and above) of one colour: the tile's mean, or with
// `noColourInterpretation` the colour of its centre pixel.
Status Mosaic(Image& image, int32_t tileSize, bool noColourInterpretation, const OpContext& ctx = {});
// Mean of `amount` samples (up to 255; 1 and below change nothing) along a line of that many
// pixels through each pixel at `angle` degrees.
Status MotionBlur(Image& image, double angle, int32_t amount, const OpContext& ctx = {});
// Spin blur about the centre over an arc of `displacement` percent (0 to 100) of 30 degrees.
Status RadialBlur(Image& image, double displacement, const OpContext& ctx = {});
// Colour relief lit from `angle`: each colour sample plus `brightness` times the luma slope,
// evened out by `evening` (0 full relief to 16 none).
Status Relief(Image& image, double angle, double brightness, double evening, const OpContext& ctx = {});
// Embosses a texture (0 normal, 1 soft, 2 dense noise; 3 normal, 4 soft, 5 dense waves) into the
// image, lit from `angle`, with a strength of `brightness` (0 and above).
Status Texturize(Image& image, double angle, double brightness, int32_t textureType, const OpContext& ctx = {});
// White image with black contours. Intensity: where the luma crosses `level` between 4-neighbours
// that differ by at least `threshold`, a grey image; otherwise per colour channel.
Status TraceContours(Image& image, uint8_t level, uint8_t threshold, bool intensity, const OpContext& ctx = {});
// Blur along the rays from the centre: each pixel averages the way from itself towards the
// centre over `intensity` percent (0 to 100) of half its distance.
Status ZoomBlur(Image& image, double intensity, const OpContext& ctx = {});

// ---- Filters ----
// 3 x 3 masks on the colour channels. The edge detectors give the absolute response (edges bright
// on black); list positions outside their list fail.

// 0 medium, 1 strong, 2 weak sharpening masks.
Status HighPassFilter(Image& image, int32_t kind, const OpContext& ctx = {});
// 0 strong, 1 medium, 2 weak smoothing masks.
Status LowPassFilter(Image& image, int32_t kind, const OpContext& ctx = {});
// Difference to the neighbour: 0 up, 1 up-left, 2 left, 3 down-left, 4 down, 5 down-right,
// 6 right, 7 up-right.
Status DifferenceFilter(Image& image, int32_t direction, const OpContext& ctx = {});
// 0 eight-neighbour (high), 1 four-neighbour (low) Laplacian.
Status LaplasFilter(Image& image, int32_t kind, const OpContext& ctx = {});
// Gradient across 0 vertical edges (a change from left to right), 1 horizontal edges.
Status SobelFilter(Image& image, int32_t direction, const OpContext& ctx = {});
Status PrewittFilter(Image& image, int32_t direction, const OpContext& ctx = {});
Status IsotropicFilter(Image& image, int32_t direction, const OpContext& ctx = {});
// 0 first diagonal (top-left to bottom-right), 1 second diagonal, on 2 x 2 pixels.
Status RobertsFilter(Image& image, int32_t direction, const OpContext& ctx = {});
// Thin lines: 0 vertical, 1 horizontal, 2 first diagonal, 3 second diagonal.
Status LineDetectionFilter(Image& image, int32_t direction, const OpContext& ctx = {});
// Blends towards the 3 x 3 mean by `amount` (0 to 1).
Status BlurFilter(Image& image, double amount, const OpContext& ctx = {});
// Adds 2 x `amount` (0 to 1) times the difference from the 3 x 3 mean.
Status SharpenFilter(Image& image, double amount, const OpContext& ctx = {});
// Median per channel over a square of 3, 5, 7 or 9 pixels for kind 0, 1, 2 or 3.
Status MedianFilter(Image& image, int32_t kind, const OpContext& ctx = {});
// Minimum or maximum per channel over a square of `size` pixels (1 to 256).
Status MinimalFilter(Image& image, int32_t size, const OpContext& ctx = {});
Status MaximalFilter(Image& image, int32_t size, const OpContext& ctx = {});
// Replaces the odd rows (1, 3, 5...; counted from 0 at the top) or the even rows (0, 2, 4...)
// with the mean of the rows above and below, or with `interpolate` false a copy of the row
// above (below for the top row). The other rows are untouched.
Status Deinterlace(Image& image, bool oddLines, bool interpolate, const OpContext& ctx = {});

}  // namespace braxel::imaging::ops
