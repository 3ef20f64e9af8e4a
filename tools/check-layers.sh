#!/bin/sh
# Checks that includes only go downward between the layers of the tree:
#   include/  <  platform/*  <  libs/*, ct/  <  app/
# Within platform/ each stand-in may include only the stand-ins listed for it
# below, and each folder of the form framework only the folders listed for
# it; the libraries include no other library, the control library nothing
# of the libraries, and its core nothing of its shell controls (ct/shell/).
# Tests, benchmarks and tools may include any layer.
# An include is found as the compiler finds it: beside the including file,
# then from the source root ("ct/lists/...", "app/log/...", "libs/codecs/..."),
# then in include/ and each stand-in's include folders and its own folder;
# the layer is read off the path it is found at. Outside platform/ an
# include of another folder's header must name that folder.
# Prints each upward include as "file: includes header (layer -> layer)" and
# exits 1 when there is one.
set -eu
cd "${1:-$(dirname "$0")/..}"

# What each platform stand-in may include besides itself.
platform_allowed='
resource:
win:
log: win
vcl: win resource
shell: win resource
gdiplus: win
ddraw: win
xml:
registry: win
dxdiag:
outside: win log
'
# Within the form framework (platform/vcl), what each folder may include
# besides itself; "core" is the windowless core (the files right in
# platform/vcl and include/vcl). The wrappers of the native controls
# (stdctrls, lists) build on the framework's controls and not on each other.
vcl_allowed='
core:
graphics: core
controls: core graphics
stdctrls: core graphics controls
lists: core graphics controls
dialogs: core graphics controls stdctrls lists
'
# Upward includes known and still to be removed; each line "from -> to".
known_upward='
'

layer_dirs="include platform libs ct app"
{
  printf '%s\n' "$platform_allowed" | sed '/^$/d; s/^/ALLOW /'
  printf '%s\n' "$vcl_allowed" | sed '/^$/d; s/^/VCL /'
  printf '%s\n' "$known_upward" | sed '/^$/d; s/^/KNOWN /'
  # The include roots after the file's own folder, in the compiler's order.
  printf 'ROOT .\nROOT include\n'
  find platform -type d -name include ! -path '*/include/*' | sort | sed 's/^/ROOT /'
  find platform -mindepth 1 -maxdepth 1 -type d | sort | sed 's/^/ROOT /'
  find $layer_dirs -name '*.h' | sed 's/^/HEADER /'
  find $layer_dirs \( -name '*.h' -o -name '*.cpp' \) | while read -r file; do
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
      while read -r header; do printf 'INCLUDE %s %s\n' "$file" "$header"; done
  done
} | awk '
function layer(path,   n, part) {
  n = split(path, part, "/")
  if (part[1] == "platform" || part[1] == "libs") return part[1] "/" part[2]
  if (part[1] == "ct") return (part[2] == "shell") ? "ct/shell" : "ct"
  return part[1]
}
# The folder of the form framework that a file (platform/vcl/<folder>/...,
# platform/vcl/include/vcl/<folder>/...) lies in; "core" for the files at
# the top of platform/vcl and of include/vcl.
function vclFolder(path,   n, part, i) {
  n = split(path, part, "/")
  i = (part[3] == "include") ? 5 : 3
  return (i < n) ? part[i] : "core"
}
function dir(path) { sub(/\/[^\/]*$/, "", path); return path }
function joined(folder, name) { return (folder == ".") ? name : folder "/" name }
# The header an include names, found as the compiler finds it; "" for a
# system or generated header.
function resolve(file, header,   i) {
  if (joined(dir(file), header) in own) return joined(dir(file), header)
  for (i = 1; i <= roots; ++i) if (joined(root[i], header) in own) return joined(root[i], header)
  return ""
}
function allowed(from, to,   f, t) {
  if (from == to || to == "include") return 1
  if (from == "app") return 1
  if ((from, to) in known) return 1
  split(from, f, "/"); split(to, t, "/")
  if (f[1] == "platform") return t[1] == "platform" && ((f[2], t[2]) in platformAllowed)
  if (f[1] == "libs" || from == "ct") return t[1] == "platform"
  if (from == "ct/shell") return t[1] == "platform" || to == "ct"
  return 0
}
$1 == "ALLOW" { from = $2; sub(/:$/, "", from); for (i = 3; i <= NF; ++i) platformAllowed[from, $i] = 1; next }
$1 == "VCL" { from = $2; sub(/:$/, "", from); for (i = 3; i <= NF; ++i) vclAllowed[from, $i] = 1; next }
$1 == "KNOWN" { known[$2, $4] = 1; next }
$1 == "ROOT" { root[++roots] = $2; next }
$1 == "HEADER" { own[$2] = 1; b = $2; sub(/.*\//, "", b); ownedName[b] = $2; next }
$1 == "INCLUDE" {
  file = $2; header = $3; from = layer(file)
  found = resolve(file, header)
  if (found == "" && (header in ownedName)) {
    printf "%s: includes %s without its folder (%s)\n", file, header, ownedName[header]
    bad = 1
  }
  if (found == "") next
  to = layer(found)
  if (from !~ /^platform\// && header !~ /\// && dir(found) != dir(file)) {
    printf "%s: includes %s without its folder (%s)\n", file, header, found
    bad = 1
  }
  if (from == "platform/vcl" && to == "platform/vcl") {
    f = vclFolder(file); t = vclFolder(found)
    if (f != t && !((f, t) in vclAllowed)) {
      printf "%s: includes %s (platform/vcl/%s -> platform/vcl/%s)\n", file, header, f, t
      bad = 1
    }
    next
  }
  if (allowed(from, to)) next
  printf "%s: includes %s (%s -> %s)\n", file, header, from, to
  bad = 1
}
END {
  if (bad) { print "includes must only go downward and name their folder (see docs/architecture.md)"; exit 1 }
  print "layers: every include goes downward"
}
'
