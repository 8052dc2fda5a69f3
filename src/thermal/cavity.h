// Geometry of the internal cavities of a 2D section: the frontier segments of
// a cavity, the mirror images of its segments across its symmetry axes, and
// the geometric view factors between segments (a visibility scan against the
// frontier for the modelled segments, crossed strings with obstruction for
// the images).
//
// A segment runs from a to b and radiates towards its facing side: with
// dx = xb - xa, dy = yb - ya and L its length, sin t = dx / L, cos t = dy / L
// and a point P lies in front when d(P) = (Px - xa) cos t - (Py - ya) sin t
// is positive.
#pragma once

#include <vector>

namespace torva {

// Direction of a segment or ray: sin t and cos t of its angle measured from
// +y towards +x (a segment of zero length has t = 0).
struct Dir {
  double s = 0.0, c = 1.0;
};
Dir direction(double dx, double dy);
// Signed distance of (px, py) from the line through (x0, y0) of direction d.
inline double signedDistance(double px, double py, double x0, double y0, Dir d) {
  return (px - x0) * d.c - (py - y0) * d.s;
}

struct Segment {
  double xa = 0, ya = 0, xb = 0, yb = 0;
};

// One record of the image table of a face: its first point and its second
// point. An image is used as the segment from its second point to its first.
struct ImageRecord {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Symmetry axis through two points.
struct Axis {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One cavity: its real frontier segments in the order of the data file and,
// with symmetry axes, the images of every segment.
class Cavity {
 public:
  explicit Cavity(std::vector<Segment> segments, std::vector<Axis> axes = {});
  int size() const { return static_cast<int>(seg_.size()); }
  const Segment& seg(int j) const { return seg_[j - 1]; }  // j = 1..N
  Dir dir(int j) const { return dir_[j - 1]; }
  double length(int j) const { return len_[j - 1]; }
  int nimg() const { return nimg_; }
  // Record h (1..nimg) of face l (1..N).
  const ImageRecord& image(int l, int h) const { return img_[(l - 1) * nimg_ + (h - 1)]; }
  const std::vector<Axis>& axes() const { return axes_; }

  // True when the ray p -> q crosses a real frontier segment (SEGCROSS
  // against each of them).
  bool rayHidden(double px, double py, double qx, double qy) const;
  // True when the open segment p -> q is blocked by a real frontier segment
  // (all of them, or all but `skip`) or by an image of a frontier segment
  // other than `imagesOf` (the blocking test of the crossed strings).
  bool stringBlocked(double px, double py, double qx, double qy, int skip, int imagesOf) const;
  // The same against the real frontier segments only (all, or all but `skip`).
  bool frontierBlocks(double px, double py, double qx, double qy, int skip) const;

 private:
  std::vector<Segment> seg_;
  std::vector<Dir> dir_;
  std::vector<double> len_;
  std::vector<Axis> axes_;
  int nimg_ = 0;
  std::vector<ImageRecord> img_;
};

// Reflection of (x, y) across the axis through (x1, y1) and (x2, y2).
void reflectPoint(const Axis& a, double& x, double& y);
// The image table of the segments across the axes: 2^n - 1 records per face
// (n axes), face after face. For axis s, record 2^(s-1) is the reflection of
// the segment itself (image of a first), and records 2^(s-1) + 1 .. 2^s - 1
// the reflections of records 1 .. 2^(s-1) - 1 with their two points
// exchanged, so that every image, read from its second point to its first,
// faces the cavity.
std::vector<ImageRecord> MIRRORVOID(const std::vector<Segment>& segments, const std::vector<Axis>& axes);

// True when the segments 1-2 and 3-4 cross (ends strictly on both sides of
// each other's line; touching or collinear segments do not cross).
bool SEGCROSS(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

// View factor from segment k to segment l of the cavity (both real, k != l),
// with the visibility scan against the frontier. `undecided` is set when the
// facing tests cannot decide (a value that is not a number).
double VIEWFACTOR(const Cavity& cav, const Segment& k, Dir angk, const Segment& l, Dir angl,
                  bool& undecided);
// View factor from the segment A->B (clipped or not) to C->D through the
// 10-point rule on A->B and the 30-point visibility scan of C->D, divided by
// LK, the full length of segment k.
double FIJOBSTR(const Cavity& cav, const Segment& ab, const Segment& cd, double LK);

// Sum of the view factors from segment K (A->B) to the images of segment L.
// `badLength` is set when a length is not a number.
double VOIDINTEG(const Cavity& cav, int K, int L, bool& badLength);
// View factor from segment K (A->B, direction angk) to the image P3->P4 of
// segment L (record H); 0 when nothing is seen.
double CLIPSEG(const Cavity& cav, Segment ab, Dir angk, double x3, double y3, double x4, double y4,
               int K, int L, int H, bool& badLength);
// Crossed strings from A->B to P3->P4, with obstruction; LK the full length of k.
double FIJCROSS(const Cavity& cav, const Segment& ab, double x3, double y3, double x4, double y4,
                int K, int L, int H, double LK, bool& badLength);
// NG-point integration over A->B of the view to image H of segment L, each
// point seeing the part of the image OBSTRUCT leaves it.
double Calgaussp(int NG, const Cavity& cav, const Segment& ab, int K, int L, int H, double LK,
                 bool& badLength);
// Visibility of the image P3-P4 from G: moves P3 or P4 to the edge of the
// visible part; flag3 / flag4 set when the ray to that end was found blocked.
void OBSTRUCT(const Cavity& cav, double gx, double gy, double& p3x, double& p3y, double& p4x,
              double& p4y, int K, int L, int& flag3, int& flag4);

// The same integration and visibility search towards a real frontier segment
// L of the cavity (used from a_L to b_L), with the real frontier segments as
// the only obstacles. No run calls them: the view factors between real
// segments come from VIEWFACTOR's scan.
double Calgauss(int NG, const Cavity& cav, const Segment& ab, int K, int L, double LK, bool& badLength);
void CAVVISIB(const Cavity& cav, double gx, double gy, double& p3x, double& p3y, double& p4x, double& p4y, int K,
              int L, int& flag3, int& flag4);

// View factors of a whole cavity, rows formed in parallel. F(k, l) direct,
// Fimg(k, l) to the images of l, S(k) the row sums. A row whose view cannot
// be decided or whose length is not a number is reported by `failRow` (the
// first such row) and `failKind`; rows after it may be incomplete.
struct CavityViewFactors {
  int N = 0;
  std::vector<double> F, Fimg, S;  // F and Fimg row by row: (k - 1) N + (l - 1)
  enum class Fail { None, Undecided, BadLength } failKind = Fail::None;
  int failRow = 0;
  double f(int k, int l) const { return F[(k - 1) * N + (l - 1)]; }
  double fimg(int k, int l) const { return Fimg[(k - 1) * N + (l - 1)]; }
};
// `threads` rows at a time (below 1: one); the bits do not depend on it.
CavityViewFactors cavityViewFactors(const Cavity& cav, int threads = 1);

}  // namespace torva
