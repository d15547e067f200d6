#!/usr/bin/python3
"""PDF text extraction, process against process: the application's extraction
(build/core/bench/extract_file_text_cli) beside Debian's pdftotext on the same
files, both started the same way, interleaved and pinned to one CPU, with
their text written to /dev/null. Not a test: it prints figures.

Files: the PDFs Debian ships under /usr/share/doc (pdfTeX-made ones come with
libtasn1-doc and shared-mime-info), and PDFs generated here of two producers:
plain Type 1 text as a minimal writer makes it, and pages laid out as Apache
FOP writes them (an embedded TrueType font, every text and rule painted in an
ICC-based colour space, compressed content streams), each in short and long forms.

  scripts/bench-extract-pdf.py [ROUNDS]     (BUILD_DIR=..., BENCH_CPU=N)
"""

import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = Path(os.environ.get("BUILD_DIR", ROOT / "build"))
CPU = os.environ.get("BENCH_CPU", "3")
GOAL = 1.0


def pdf_document(page_contents, resources, shared_objects):
    """A PDF with one page per content stream; `resources` may name the shared
    objects as {n} (their index in `shared_objects`)."""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", None]
    shared_ids = []
    for body in shared_objects:
        objects.append(body)
        shared_ids.append(len(objects))
    page_resources = resources.format(*(f"{i} 0 R" for i in shared_ids)).encode()
    kids = []
    for content in page_contents:
        packed = zlib.compress(content, 6)
        objects.append(b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(packed) + packed + b"\nendstream")
        content_id = len(objects)
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources " + page_resources +
                       b" /Contents %d 0 R >>" % content_id)
        kids.append(len(objects))
    objects[1] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), len(kids))

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def resume_line(page, line):
    return (f"Page {page} line {line}: led the migration of a distributed billing system to C++23 "
            f"and cut latency by 40 percent").encode("latin-1")


def plain_type1_pdf(pages):
    contents = []
    for page in range(1, pages + 1):
        lines = b"".join(b"(" + resume_line(page, line) + b") '\n" for line in range(1, 61))
        contents.append(b"BT /F1 9 Tf 11 TL 40 800 Td\n" + lines + b"ET")
    font = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    return pdf_document(contents, "<< /Font << /F1 {0} >> >>", [font])


def srgb_icc_profile():
    """An sRGB ICC profile as Little CMS (a library poppler itself loads) writes it."""
    lcms = ctypes.CDLL("liblcms2.so.2")
    lcms.cmsCreate_sRGBProfile.restype = ctypes.c_void_p
    lcms.cmsSaveProfileToMem.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint32)]
    lcms.cmsCloseProfile.argtypes = [ctypes.c_void_p]
    profile = lcms.cmsCreate_sRGBProfile()
    size = ctypes.c_uint32(0)
    lcms.cmsSaveProfileToMem(profile, None, ctypes.byref(size))
    buffer = ctypes.create_string_buffer(size.value)
    lcms.cmsSaveProfileToMem(profile, buffer, ctypes.byref(size))
    lcms.cmsCloseProfile(profile)
    return buffer.raw[: size.value]


def fop_like_pdf(pages, font_file, icc):
    contents = []
    for page in range(1, pages + 1):
        parts = [b"q 1 0 0 -1 0 842 cm\n"]
        for line in range(1, 61):
            y = 40 + line * 12
            if line % 10 == 0:
                # A rule under each block, stroked in the ICC colour space.
                parts.append(b"/CS1 CS 0.6 0.6 0.6 SC 0.5 w 40 %d m 555 %d l S\n" % (y + 3, y + 3))
            words = resume_line(page, line).split(b" ")
            spaced = b" -278 ".join(b"(" + word + b")" for word in words)
            parts.append(b"/CS1 cs 0.1 0.1 0.1 sc BT /F1 9 Tf 1 0 0 -1 40 %d Tm [%s] TJ ET\n" % (y, spaced))
        parts.append(b"Q")
        contents.append(b"".join(parts))
    packed_font = zlib.compress(font_file, 6)
    widths = b" ".join([b"600"] * 224)
    shared = [
        b"<< /Type /Font /Subtype /TrueType /BaseFont /EAAAAA+DejaVuSans /FirstChar 32 /LastChar 255 "
        b"/Widths [" + widths + b"] /Encoding /WinAnsiEncoding /FontDescriptor 4 0 R >>",
        b"<< /Type /FontDescriptor /FontName /EAAAAA+DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
        b"/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 5 0 R >>",
        b"<< /Length %d /Length1 %d /Filter /FlateDecode >>\nstream\n" % (len(packed_font), len(font_file)) +
        packed_font + b"\nendstream",
        b"<< /N 3 /Alternate /DeviceRGB /Length %d >>\nstream\n" % len(icc) + icc + b"\nendstream",
        b"[/ICCBased 6 0 R]",
    ]
    return pdf_document(contents, "<< /Font << /F1 {0} >> /ColorSpace << /CS1 {4} >> >>", shared)


def timed_run(command):
    """Wall time and CPU time (user and system) of one run, in milliseconds."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise subprocess.CalledProcessError(child.returncode, command)
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def ours_command(pdf):
    return ["taskset", "-c", CPU, str(BUILD / "core/bench/extract_file_text_cli"), str(pdf)]


def pdftotext_command(pdf):
    return ["taskset", "-c", CPU, "pdftotext", "-q", str(pdf), "-"]


def measure(commands, rounds):
    """Wall and CPU times of each named command: one run of each first, unmeasured,
    then `rounds` rounds that run every command once, the order turning by one
    each round, so that no command always follows the same one."""
    for command in commands.values():
        timed_run(command)
    times = {name: ([], []) for name in commands}
    names = list(commands)
    for round_index in range(rounds):
        shift = round_index % len(names)
        for name in names[shift:] + names[:shift]:
            wall, cpu = timed_run(commands[name])
            times[name][0].append(wall)
            times[name][1].append(cpu)
    return times


def spread(values):
    return f"{min(values):.1f}/{statistics.median(values):.1f}/{max(values):.1f} ms"


def verdict(ratio):
    return f"ratio {ratio:.3f} (goal <= {GOAL:.1f})" + ("" if ratio <= GOAL else " miss")


def pdf_info(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    return fields.get("Producer", "unknown").strip(), fields.get("Pages", "?").strip()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    subprocess.run(["cmake", "--build", str(BUILD), "--target", "extract_file_text_cli"], check=True,
                   stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        font = Path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").read_bytes()
        icc = srgb_icc_profile()
        generated = {}
        for pages in (8, 40, 400):
            generated[("fop", pages)] = work / f"fop_like_{pages}.pdf"
            generated[("fop", pages)].write_bytes(fop_like_pdf(pages, font, icc))
        for pages in (40, 400):
            generated[("type1", pages)] = work / f"plain_type1_{pages}.pdf"
            generated[("type1", pages)].write_bytes(plain_type1_pdf(pages))

        shipped = sorted(Path("/usr/share/doc").rglob("*.pdf"))
        labels = {path: "{} ({}, {} pages)".format(path.name, *pdf_info(path)) for path in shipped}
        labels.update({
            path: f"{path.name} (generated {'FOP-like, ICC colour' if kind == 'fop' else 'plain Type 1'}, "
                  f"{pages} pages)"
            for (kind, pages), path in generated.items()
        })

        print(f"PDF extraction, process against process on CPU {CPU}, {rounds} interleaved rounds; "
              "min/median/max of each process's wall time and of its CPU time (user and system; "
              "unlike wall time, not lengthened by other work on a shared machine); ratios of medians")
        for path in shipped + list(generated.values()):
            times = measure({"ours": ours_command(path), "pdftotext": pdftotext_command(path)}, rounds)
            print(labels[path])
            for index, measure_name in enumerate(("wall", "CPU")):
                ours, reference = times["ours"][index], times["pdftotext"][index]
                print(f"  {measure_name}: ours {spread(ours)}; pdftotext {spread(reference)}; "
                      f"{verdict(statistics.median(ours) / statistics.median(reference))}")
        for kind in ("fop", "type1"):
            times = measure({pages: ours_command(generated[(kind, pages)]) for pages in (40, 400)}, rounds)
            print(f"ours, 400 pages against 40 ({labels[generated[(kind, 400)]]})")
            for index, measure_name in enumerate(("wall", "CPU")):
                long, short = times[400][index], times[40][index]
                print(f"  {measure_name}: 400 pages {spread(long)}; 40 pages {spread(short)}; "
                      f"{verdict(statistics.median(long) / statistics.median(short))}")


if __name__ == "__main__":
    main()
