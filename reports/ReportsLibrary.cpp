// Anchors the reports library while its layers arrive; each layer adds its own files.
namespace quillon_reports {
int libraryAnchor() { return 0; }
}
