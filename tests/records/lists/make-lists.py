#!/usr/bin/python3
# Writes the class-list fixtures of tst_classlist: text files in the encodings teachers' files
# come in, and workbooks written by real spreadsheet writers (openpyxl writes inline strings,
# XlsxWriter shared strings, xlwt Excel 97-2003 .xls). The outputs are committed; run this again
# only to change them:   python3 tests/records/lists/make-lists.py
import os
import subprocess
import sys
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
subprocess.run(["bash", os.path.join(here, "..", "..", "..", "tools", "install-missing.sh"),
                "python3-openpyxl", "python3-xlsxwriter", "python3-xlwt"], check=True)

import openpyxl  # noqa: E402
import xlsxwriter  # noqa: E402
import xlwt  # noqa: E402


def path(name):
    return os.path.join(here, name)


def text(name, content, encoding="utf-8", bom=False, newline="\n"):
    data = content.replace("\n", newline).encode(encoding)
    with open(path(name), "wb") as f:
        f.write((b"\xef\xbb\xbf" if bom else b"") + data)


# A GBK file as Notepad saves it ("ANSI"), CR LF, 学号 with gaps (4, 7 and 13 are missing), the
# separators mixed: tab, blanks, "，", ",".
text("三年二班.txt",
     "1\t张三\n2 李四\n3，王五\n5    赵六\n6,欧阳 娜娜\n8\t阿卜杜热合曼·买买提\n9 孙悦\n"
     "10 周杰\n11 吴敏\n12 郑爽\n\n14 王芳\n15 冯雪\n16 陈晨\n", encoding="gbk", newline="\r\n")
# UTF-8 with the byte-order mark, a header, quoted cells, a blank row, a third column.
text("四年一班.csv",
     '学号,姓名,性别\n1,张三,男\n"2","李 四",女\n\n,,\n3,"王""五""",男\n10, 赵六 ,女\n',
     bom=True, newline="\r\n")
# Names alone: 学号 1, 2, 3 by their order; blank lines do not count.
text("一列姓名.txt", "张三\n\n李四\n  王五  \n")
# Names alone under the heading 姓名.
text("姓名表头.csv", "姓名\n张三\n李四\n")

# openpyxl: a header, numbers, a blank row, a name with a blank in it, a column more.
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "五年三班"
for row in [["学号", "姓名", "备注"], [1, "张三", "班长"], [2, "李 四"], [], [5, "王五"],
            [40, "阿卜杜热合曼·买买提"]]:
    sheet.append(row)
book.create_sheet("其他").append([99, "不读这一页"])
book.save(path("五年三班.xlsx"))

# XlsxWriter: shared strings; a title row over the header, the table from column B, a 学号
# kept as text ("007"), and a second sheet that is not read.
book = xlsxwriter.Workbook(path("六年一班.xlsx"))
sheet = book.add_worksheet("名单")
sheet.merge_range("B1:D1", "六年一班学生名单")
sheet.write_row("B2", ["学号", "姓名", "性别"])
sheet.write_row("B3", [3, "张三", "男"])
sheet.write_string("B4", "007")
sheet.write_string("C4", "李四")
sheet.write_row("B5", [12, "王五"])
book.add_worksheet("第二页").write_row("A1", [1, "不读这一页"])
book.close()

# xlwt: an Excel 97-2003 workbook with a header, numbers and Chinese names.
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("二年级一班")
for r, row in enumerate([["学号", "姓名"], [1, "张三"], [2, "李四"], [4, "欧阳娜娜"],
                         [20230105, "王五"]]):
    for c, value in enumerate(row):
        sheet.write(r, c, value)
book.add_sheet("其他").write(0, 0, "不读这一页")
book.save(path("二年级一班.xls"))

# Columns named by the header, in any order among others: 序号 beside 学号 is not the 学号.
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "三年二班"
for row in [["序号", "学号", "姓名", "性别"], [1, 20260328, "张三", "男"],
            [2, 20260301, "李四", "女"], [3, 20260315, "王五", "男"]]:
    sheet.append(row)
book.save(path("序号学号姓名.xlsx"))
text("姓名在前.csv", "姓名,性别,班级,学号,备注\n张三,男,三年二班,12,\n李四,女,三年二班,7,转学\n"
                     "王五,男,三年二班,30,\n")

# Title rows over the header: a title with a blank, a subtitle, then the header.
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "名单"
for row in [["三年二班 学生名单"], ["班主任：王老师"], ["学号", "姓名"], [1, "张三"], [2, "李四"],
            [], ["注：带 * 的同学已转学"]]:
    sheet.append(row)
book.save(path("标题行.xlsx"))
text("标题行.txt", "三年二班 学生名单\n学号 姓名\n1 张三\n2 李四\n# 2026 年 9 月\n")

# A hidden old list first, the visible one after it.
book = openpyxl.Workbook()
book.active.title = "旧名单"
book.active.append([1, "旧的"])
book.active.sheet_state = "hidden"
visible = book.create_sheet("新名单")
for row in [["学号", "姓名"], [5, "张三"], [6, "李四"]]:
    visible.append(row)
book.active = 1
book.save(path("隐藏工作表.xlsx"))

# A cover sheet before the list: the list is read, and the sheet named.
book = openpyxl.Workbook()
book.active.title = "封面"
for row in [["三年二班"], ["2026 学年第一学期"]]:
    book.active.append(row)
listed = book.create_sheet("学生")
for row in [["学号", "姓名"], [1, "张三"], [2, "李四"]]:
    listed.append(row)
book.save(path("封面.xlsx"))

# 学号 that are labels: codes, 12 and 18 digits (numbers and text), "1.0" as pandas writes 1.
book = openpyxl.Workbook()
for row in [["学号", "姓名"], ["S001", "张三"], ["G1101012016", "李四"], [202603010101, "王五"],
            ["110101201001011234", "赵六"]]:
    book.active.append(row)
book.save(path("编号学号.xlsx"))
text("小数点零.csv", "学号,姓名\n1.0,张三\n2.0,李四\n")

# Formulas without their results, as openpyxl writes them.
book = openpyxl.Workbook()
for row in [["学号", "姓名"], [1, "张三"], ["=A2+1", "李四"]]:
    book.active.append(row)
book.save(path("公式.xlsx"))

# A DTD whose entities would unpack a few bytes into gigabytes.
with zipfile.ZipFile(path("序号学号姓名.xlsx")) as source, \
        zipfile.ZipFile(path("实体.xlsx"), "w", zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            data = data.replace(b"<worksheet", b'<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
                                b'<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]><worksheet', 1)
        target.writestr(item, data)

# ---- files that are refused ----
text("重复学号.txt", "1 张三\n2 李四\n\n2 王五\n")
text("学号不是整数.csv", "学号,姓名\n1,张三\n2.5,李四\n")
text("学号太大.txt", "1 张三\n99999999999999999999 李四\n")
text("没有姓名.txt", "1 张三\n2\n3 王五\n")
text("空名单.txt", "\n  \n\t\n")
text("只有表头.csv", "学号,姓名\n")

book = openpyxl.Workbook()
for row in [[1, "张三"], [2.5, "李四"]]:
    book.active.append(row)
book.save(path("小数学号.xlsx"))

book = openpyxl.Workbook()
book.save(path("空工作表.xlsx"))

book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("名单")
sheet.write(0, 0, 1)
sheet.write(0, 1, "张三")
sheet.write(1, 0, 2)
book.save(path("没有姓名.xls"))

# A wrong 学号 on a later sheet after a cover: the message names that sheet.
book = openpyxl.Workbook()
book.active.title = "封面"
book.active.append(["三年二班"])
listed = book.create_sheet("学生")
for row in [["学号", "姓名"], [1, "张三"], ["1 2", "李四"]]:
    listed.append(row)
book.save(path("工作表中学号不对.xlsx"))

# A workbook cut short, as a download that broke off leaves it.
with open(path("五年三班.xlsx"), "rb") as f:
    whole = f.read()
with open(path("损坏.xlsx"), "wb") as f:
    f.write(whole[: len(whole) // 2])
with open(path("二年级一班.xls"), "rb") as f:
    whole = f.read()
with open(path("损坏.xls"), "wb") as f:
    f.write(whole[:1536])

# A zip archive that is no workbook.
with zipfile.ZipFile(path("不是工作簿.xlsx"), "w") as archive:
    archive.writestr("readme.txt", "hello")

# A web page saved with the .xls suffix, as many school systems export their tables.
text("网页.xls", "<html><body><table><tr><td>学号</td><td>姓名</td></tr>"
                 "<tr><td>1</td><td>张三</td></tr></table></body></html>\n")

print("written to", here, file=sys.stderr)
