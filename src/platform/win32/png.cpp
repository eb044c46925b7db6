// WritePng on Windows, through the Windows Imaging Component: the system's
// own PNG encoder, so the program carries no PNG library of its own. The
// picture is encoded into memory and then written to the caller's file,
// which keeps the file's complete-or-absent handling with the caller.
#include "platform/png.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/rgb_rows.h"

namespace curveshow {
namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** out() { return &p_; }

 private:
  T* p_ = nullptr;
};

// COM for this thread, for as long as the encoding takes. A thread that
// already has COM in another apartment model can still use WIC.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

std::string Failed(const char* what, HRESULT hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(hr));
  return std::string("PNG encoding failed (") + what + ": " + code + ")";
}

}  // namespace

bool WritePng(const Canvas& canvas, std::FILE* out, std::string* error) {
  ComScope com;
  if (!com.usable()) {
    *error = "cannot start the PNG encoder (COM is not available)";
    return false;
  }
  ComPtr<IWICImagingFactory> factory;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out()));
  if (FAILED(hr)) {
    *error = Failed("no imaging component", hr);
    return false;
  }
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out())) ||
      FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(hr = encoder->CreateNewFrame(frame.out(), options.out())) ||
      FAILED(hr = frame->Initialize(options.get()))) {
    *error = Failed("cannot start the encoder", hr);
    return false;
  }
  const UINT width = static_cast<UINT>(canvas.width());
  const UINT height = static_cast<UINT>(canvas.height());
  // 8-bit RGB without alpha, as on Linux; WIC's byte order for it is blue,
  // green, red.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(hr = frame->SetSize(width, height)) || FAILED(hr = frame->SetPixelFormat(&format))) {
    *error = Failed("cannot set the picture's size and format", hr);
    return false;
  }
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) {
    *error = "PNG encoding failed (the encoder does not take 24-bit pixels)";
    return false;
  }

  // Rows go to the encoder a band at a time, so a huge canvas needs no
  // second copy of itself.
  const UINT stride = (width * 3 + 3) & ~3u;
  constexpr UINT kBandRows = 64;
  std::vector<BYTE> band(static_cast<std::size_t>(stride) * kBandRows);
  for (UINT top = 0; top < height; top += kBandRows) {
    const UINT rows = std::min(kBandRows, height - top);
    for (UINT r = 0; r < rows; ++r) {
      CanvasRowToRgb(canvas, static_cast<int>(top + r), 0, canvas.width(),
                     band.data() + static_cast<std::size_t>(r) * stride, ByteOrder::kBgr);
    }
    if (FAILED(hr = frame->WritePixels(rows, stride, stride * rows, band.data()))) {
      *error = Failed("cannot take the pixels", hr);
      return false;
    }
  }
  if (FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit())) {
    *error = Failed("cannot complete the picture", hr);
    return false;
  }

  HGLOBAL memory = nullptr;
  if (FAILED(hr = GetHGlobalFromStream(stream.get(), &memory))) {
    *error = Failed("cannot read the encoded picture", hr);
    return false;
  }
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  const std::size_t size = static_cast<std::size_t>(stat.cbSize.QuadPart);
  const void* bytes = GlobalLock(memory);
  errno = 0;
  const bool written = bytes && std::fwrite(bytes, 1, size, out) == size;
  const int write_errno = errno;
  if (bytes) GlobalUnlock(memory);
  if (!written) {
    *error = write_errno != 0 ? std::strerror(write_errno) : "cannot write the encoded picture";
    return false;
  }
  return true;
}

}  // namespace curveshow
