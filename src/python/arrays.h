// numpy arrays over storage the module owns: a vector handed to numpy
// without a copy, and read-only views that keep their owner alive.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <utility>
#include <vector>

namespace floodwave::python {

namespace py = pybind11;

// The vector becomes the array's storage; numpy frees it with the array.
template <class T>
py::array_t<T> Adopt(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
  auto* owned = new std::vector<T>(std::move(values));
  py::capsule owner(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(std::move(shape), owned->data(), owner);
}

// A copy of the vector, for values that go on changing after the call.
template <class T>
py::array_t<T> Copy(const std::vector<T>& values) {
  return Adopt(std::vector<T>(values), {static_cast<py::ssize_t>(values.size())});
}

// A read-only view of `count` floats `stride` floats apart from `first`,
// which lives as long as `owner` does; the view holds a share of it.
template <class Owner>
py::array_t<float> View(std::shared_ptr<Owner> owner, const float* first, py::ssize_t count,
                        py::ssize_t stride) {
  auto* share = new std::shared_ptr<Owner>(std::move(owner));
  py::capsule base(share, [](void* p) { delete static_cast<std::shared_ptr<Owner>*>(p); });
  py::array_t<float> view({count}, {stride * static_cast<py::ssize_t>(sizeof(float))}, first, base);
  py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  return view;
}

}  // namespace floodwave::python
