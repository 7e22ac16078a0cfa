// The texts of the catalogue. English stands as the program has always shown it; the Japanese
// and Chinese texts say the same in the words a native reader expects.
#pragma once

#include <array>
#include <string_view>

#include "sheetmill/engine/messages.h"

namespace sheetmill::catalogue {

// Holds user-visible texts in three languages as constant data, with nothing that runs. One table
// ties a MessageId to its English, Japanese and Chinese wording; the other ties a numeric status
// code to Japanese and Chinese only, because the English status names stand in the shared status
// table. Each row carries its own key beside its texts. The texts are views on string literals,
// which live as long as the program, so nothing here is allocated, copied or released, and a view
// taken from a row stays valid.
struct Text {
  // Ties the row to its message. The array checks neither that an id stands in one row only nor
  // that every MessageId has a row, so a new enumerator needs its row added by hand and a copied
  // row needs its id changed. As the table stands, no id is repeated.
  MessageId id;
  // First of three fields of the same type, filled by position: English, Japanese, Chinese. Two
  // languages exchanged in a row still compile, and the mistake shows only when the text is
  // displayed. A text left off the end of a row compiles too and leaves an empty view, so a new
  // message needs all three written out.
  std::u16string_view english;
  // UTF-16 like the other two, so size() counts code units, not bytes or screen columns: u"開始" has
  // size 2, while the same text in UTF-8 takes 6 bytes. Code that sizes a buffer or aligns
  // terminal output can't use the view's size for either.
  std::u16string_view japanese;
  // Simplified characters, to go with UiLanguage::kSimplifiedChinese; there is no field for
  // Traditional Chinese, although that is among the output languages. As the last field it is the
  // one that ends up empty when a row is given only two texts.
  std::u16string_view chinese;
};

using M = MessageId;

// The element type and the count are deduced from the rows, so a row can be added without touching
// a size, but each must spell out Text{...}; a bare brace list would give the compiler nothing to
// deduce from. Markers such as %1 must be the same set in all three languages: kCliSummary has %1,
// %2 and %3 in each. Long texts are adjacent literals joined without a separator, so an English
// piece keeps its trailing space, as in "one line " before "per row". The kHelpDocument row holds
// a different file path per language, not wording, so it changes together with the file names.
inline constexpr std::array kTexts = {
    Text{M::kCaptionWrong, u"Wrong", u"エラー", u"错误"},
    Text{M::kCaptionNotice, u"Notice", u"お知らせ", u"提示"},
    Text{M::kButtonStart, u"Start", u"開始", u"开始"},
    Text{M::kButtonCancel, u"Cancel", u"キャンセル", u"取消"},

    Text{M::kInvalidFile, u"Invalid folder! Only No Encryption Lotus file can be accepted.",
         u"無効なファイルです。暗号化されていない Lotus ファイルのみ追加できます。",
         u"无效的文件！只能添加未加密的 Lotus 文件。"},
    Text{M::kFolderMatchesNothing,
         u"This folder does not match the format of the file or the file already exists!",
         u"このフォルダーには追加できる形式のファイルがないか、すべて追加済みです。",
         u"此文件夹中没有符合格式的文件，或文件已在列表中！"},
    Text{M::kHeapAllocationError, u"Heap memory allocation error.",
         u"メモリを確保できませんでした。", u"内存分配错误。"},
    Text{M::kAddFolderTitle, u"Add folder:", u"フォルダーの追加:", u"添加文件夹："},

    Text{M::kUnencrypted, u"Unencrypted", u"暗号化なし", u"未加密"},
    Text{M::kDecrypted, u"Decrypted", u"復号済み", u"已解密"},
    Text{M::kEncrypted, u"Encrypted", u"暗号化あり", u"已加密"},
    Text{M::kWaitingConversion, u"Waiting conversion", u"変換待ち", u"等待转换"},
    Text{M::kConverting, u"Converting", u"変換中", u"正在转换"},
    Text{M::kSuccess, u"Success!", u"成功しました。", u"成功！"},
    Text{M::kFailed, u"Failed!", u"失敗しました。", u"失败！"},

    Text{M::kOverwriteQuestion, u"Output position have the same file, whether to cover?",
         u"出力先に同じ名前のファイルがあります。上書きしますか?",
         u"输出位置已有同名文件，是否覆盖？"},
    Text{M::kSameFolderWarning,
         u"You save the settings will overwrite the source file.\nThe file being executed "
         u"operation, forced to save will cause damage to files.\n\nDate will be added after the "
         u"original file name suffix output.",
         u"この設定では元のファイルと同じフォルダーに保存されます。\n処理中のファイルに無理に"
         u"保存すると、ファイルが壊れるおそれがあります。\n\n出力ファイル名には元のファイル名の"
         u"後に日時が付きます。",
         u"按此设置保存会写入源文件所在的文件夹。\n对正在处理的文件强行保存可能会损坏文件。\n\n"
         u"输出文件名将在原文件名后加上日期。"},
    Text{M::kNotConvertible, u"This file is not a Lotus file Sheetmill can convert.",
         u"このファイルは Sheetmill で変換できる Lotus ファイルではありません。",
         u"此文件不是 Sheetmill 可以转换的 Lotus 文件。"},

    Text{M::kMutexFailed, u"Failed to create mutex object.",
         u"二重起動を防ぐためのロックを作成できませんでした。", u"无法创建互斥对象。"},
    Text{M::kAlreadyRunning, u"Program has been running.", u"プログラムはすでに起動しています。",
         u"程序已在运行。"},
    Text{M::kSystemError, u"SystemError", u"システムエラーが発生しました。", u"系统错误。"},
    Text{M::kSkinMissing, u"The window layouts cannot be read. Reinstall Sheetmill.",
         u"画面のレイアウトを読み込めません。Sheetmill をインストールし直してください。",
         u"无法读取窗口布局文件。请重新安装 Sheetmill。"},

    Text{M::kOutputPathEmpty, u"Output path can't be empty!", u"出力先を指定してください。",
         u"输出路径不能为空！"},
    Text{M::kNoFilesListed, u"Please add Lotus file to be converted!",
         u"変換する Lotus ファイルを追加してください。", u"请添加要转换的 Lotus 文件！"},
    Text{M::kUndecryptedInList, u"No decrypt the file exists in the list!",
         u"リストに復号されていないファイルがあります。", u"列表中有未解密的文件！"},
    Text{M::kTheSameFolder, u"The same folder", u"元のファイルと同じフォルダー",
         u"与源文件相同的文件夹"},
    Text{M::kSpecifiedFolder, u"Specified folder", u"指定したフォルダー", u"指定的文件夹"},

    Text{M::kOpenPasswordEmpty, u"Open password can't be empty!",
         u"読み取りパスワードを入力してください。", u"打开密码不能为空！"},
    Text{M::kOpenPasswordsDiffer, u"Entered open passwords differ.",
         u"入力された読み取りパスワードが一致しません。", u"两次输入的打开密码不一致。"},
    Text{M::kPermissionPasswordEmpty, u"Permission password can't be empty!",
         u"権限パスワードを入力してください。", u"权限密码不能为空！"},
    Text{M::kPermissionPasswordsDiffer, u"Entered permission passwords differ.",
         u"入力された権限パスワードが一致しません。", u"两次输入的权限密码不一致。"},
    Text{M::kPasswordsTheSame,
         u"Open password and Permission password can't be the same,\n please try again.",
         u"読み取りパスワードと権限パスワードに同じものは使えません。\nもう一度入力してください。",
         u"打开密码与权限密码不能相同，\n请重新输入。"},
    Text{M::kSaveSuccessful, u"Save successfully!", u"保存しました。", u"保存成功！"},

    Text{M::kMustDecryptFirst, u"Must first decrypt the file in order to do this!",
         u"この操作を行うには、先にファイルを復号してください。",
         u"必须先解密文件才能执行此操作！"},
    Text{M::kNoNeedToDecrypt, u"The files do not need to decrypt",
         u"このファイルは復号する必要がありません", u"该文件无需解密"},
    Text{M::kPleaseDecrypt, u"Please decrypt files!", u"ファイルを復号してください。",
         u"请解密文件！"},
    Text{M::kFileCantBeOpened, u"File can't be opened!", u"ファイルを開けません。",
         u"无法打开文件！"},
    Text{M::kInputPassword, u"Please input the password!", u"パスワードを入力してください。",
         u"请输入密码！"},
    Text{M::kDecryptionSuccessful, u"Decryption is successful!", u"復号しました。", u"解密成功！"},
    Text{M::kInvalidPermissionPassword, u"Invalid permission password, retry please.",
         u"権限パスワードが無効です。もう一度入力してください。", u"权限密码无效，请重试。"},
    Text{M::kPasswordNotCorrect, u"Password is not correct, retry please.",
         u"パスワードが正しくありません。もう一度入力してください。", u"密码不正确，请重试。"},
    Text{M::kIllegalOwnerPassword, u"Illegal owners Password!", u"所有者パスワードが不正です。",
         u"所有者密码不合法！"},
    Text{M::kIllegalAttachmentPassword, u"Illegal attachments Open password!",
         u"添付ファイルの読み取りパスワードが不正です。", u"附件的打开密码不合法！"},
    Text{M::kIllegalOpenPassword, u"Illegal open password!", u"読み取りパスワードが不正です。",
         u"打开密码不合法！"},
    Text{M::kPasswordInvalid, u"Password is invalid", u"パスワードが無効です", u"密码无效"},
    Text{M::kPasswordEmpty, u"Password can not be empty!", u"パスワードを入力してください。",
         u"密码不能为空！"},
    Text{M::kHelpDocument, u"doc/Sheetmill.en.doc", u"doc/Sheetmill.jp.doc",
         u"doc/Sheetmill.cn.doc"},
    Text{M::kOtherError, u"Other error!", u"その他のエラーが発生しました。", u"其他错误！"},
    Text{M::kHelpMissing, u"The help file cannot be opened.",
         u"ヘルプファイルを開けません。", u"无法打开帮助文件。"},

    Text{M::kAbout1, u"Sheetmill gets the data out of Lotus 1-2-3 spreadsheets.",
         u"Sheetmill は Lotus 1-2-3 のワークシートからデータを取り出します。",
         u"Sheetmill 可从 Lotus 1-2-3 电子表格中提取数据。"},
    Text{M::kAbout2,
         u"It reads WK3 and WK4 worksheets and the .123 workbooks of 1-2-3 97 and later.",
         u"WK3・WK4 形式のワークシートと、1-2-3 97 以降の .123 形式のブックを読み込めます。",
         u"它可读取 WK3、WK4 工作表以及 1-2-3 97 及更高版本的 .123 工作簿。"},
    Text{M::kAbout3,
         u"Numbers, dates, times and currencies come out as the sheet displayed them, one line "
         u"per row and one heading per sheet.",
         u"数値・日付・時刻・通貨はワークシートの表示どおりに、1 行ごと、シートごとに見出しを"
         u"付けて出力されます。",
         u"数字、日期、时间和货币按工作表中的显示方式输出，每行一行文本，每张工作表一个标题。"},
    Text{M::kAbout4,
         u"The text is written in the character encoding you choose, from UTF-8 to Shift_JIS, "
         u"GB18030 and Big5.",
         u"テキストは UTF-8 から Shift_JIS、GB18030、Big5 まで、選んだ文字コードで書き出されます。",
         u"文本以您选择的字符编码写出，从 UTF-8 到 Shift_JIS、GB18030 和 Big5。"},
    Text{M::kAbout5,
         u"Add files one by one, by folder or by dropping them on the window, then press Start.",
         u"ファイルを 1 つずつ、フォルダーごと、またはウィンドウへのドロップで追加し、"
         u"「開始」を押してください。",
         u"可逐个添加文件、按文件夹添加或拖放到窗口中，然后按“开始”。"},
    Text{M::kAbout6,
         u"The file information window shows a document's title, author and other properties.",
         u"ファイル情報ウィンドウには、文書のタイトル・作成者などのプロパティが表示されます。",
         u"文件信息窗口显示文档的标题、作者等属性。"},
    Text{M::kAbout7, u"Sheetmill also runs from the command line: sheetmill-cli --help.",
         u"Sheetmill はコマンドラインからも使えます: sheetmill-cli --help",
         u"Sheetmill 也可以在命令行中使用：sheetmill-cli --help。"},

    Text{M::kCliConverted, u"converted: %1 -> %2", u"変換しました: %1 -> %2", u"已转换：%1 -> %2"},
    Text{M::kCliFailed, u"failed: %1: %2", u"失敗しました: %1: %2", u"失败：%1：%2"},
    Text{M::kCliSkippedExisting, u"skipped: %1: %2 already exists",
         u"スキップしました: %1: %2 はすでにあります", u"已跳过：%1：%2 已存在"},
    Text{M::kCliRefusedExisting,
         u"%1 already exists; not replaced (--overwrite replaces it, --skip-existing skips it)",
         u"%1 はすでにあるため置き換えませんでした（--overwrite で置き換え、--skip-existing で"
         u"スキップします）",
         u"%1 已存在，未替换（--overwrite 替换，--skip-existing 跳过）"},
    Text{M::kCliNotLotus, u"not a Lotus file", u"Lotus ファイルではありません", u"不是 Lotus 文件"},
    Text{M::kCliUnreadableLotus, u"%1 files cannot be converted",
         u"%1 形式のファイルは変換できません", u"无法转换 %1 格式的文件"},
    Text{M::kCliOverwritePrompt, u"%1 already exists. Replace it? [y/N] ",
         u"%1 はすでにあります。置き換えますか? [y/N] ", u"%1 已存在。是否替换？[y/N] "},
    Text{M::kCliSummary, u"%1 converted, %2 failed, %3 skipped",
         u"変換 %1 件、失敗 %2 件、スキップ %3 件", u"已转换 %1 个，失败 %2 个，跳过 %3 个"},
    Text{M::kCliSameTarget, u"another file of this run also writes %1",
         u"この実行の別のファイルも %1 に書き出します", u"本次运行中的另一个文件也写入 %1"},
    Text{M::kCliNoSuchPath, u"no such file or folder", u"ファイルまたはフォルダーがありません",
         u"没有该文件或文件夹"},
    Text{M::kCliCantCreateFolder, u"cannot create the output folder %1",
         u"出力フォルダー %1 を作成できません", u"无法创建输出文件夹 %1"},
    Text{M::kCliNoLotusInFolder, u"no Lotus files in this folder",
         u"このフォルダーには Lotus ファイルがありません", u"此文件夹中没有 Lotus 文件"},
    Text{M::kTargetIsSource, u"The target would replace the source file itself.",
         u"出力ファイルが元のファイルそのものを置き換えてしまいます。",
         u"输出文件将替换源文件本身。"},
    Text{M::kCliNoText, u"no text in %1; nothing written",
         u"%1 にはテキストがないため、何も書き出しませんでした", u"%1 中没有文本，未写出任何内容"},
    Text{M::kCliPartialBudget, u"cut at the output budget: %1 -> %2",
         u"出力サイズの上限で打ち切りました: %1 -> %2", u"已在输出上限处截断：%1 -> %2"},
};

// Japanese and Chinese names of the statuses; the English names are the shared status table's.
struct StatusTranslation {
  // The key shared with the status table that holds the English name. It is a plain int, so the
  // compiler can't notice a code that is mistyped or no longer used, and a status added or
  // renumbered there has to be followed here by hand. There is no row for 0.
  int code;
  // Second in the row, straight after the code, because there is no English field here. A row
  // copied from kTexts therefore doesn't fit: its English text would have to go to the shared
  // status table instead.
  std::u16string_view japanese;
  // Simplified characters, as in Text. The final punctuation belongs to the text and differs from
  // row to row: 22 ends with "！" and 21 with nothing. Code that puts a status into a longer
  // sentence can't count on either form.
  std::u16string_view chinese;
};

// The rows rise by code with no code repeated, and the codes have gaps: 13 is followed by 21, and
// 27 by 1001. A code is therefore not an index into the array, and a search has to allow for a
// code that has no row. Keep new rows in rising order so that a duplicate is easy to spot. Some
// wording also stands in kTexts, for example code 22 and kFileCantBeOpened, which read the same in
// Japanese and Chinese; the two are separate literals, so a change to one must be made in the
// other to keep them alike.
inline constexpr std::array kStatusTranslations = {
    StatusTranslation{11, u"システムエラー", u"系统错误"},
    StatusTranslation{12, u"メモリが不足しています。", u"内存不足！"},
    StatusTranslation{13, u"ユーザーにより中止されました", u"用户已中止"},
    StatusTranslation{21, u"ファイルが見つかりません", u"找不到文件"},
    StatusTranslation{22, u"ファイルを開けません。", u"无法打开文件！"},
    StatusTranslation{23, u"ファイルを作成できません", u"无法创建文件"},
    StatusTranslation{24, u"ファイルに書き込めません。", u"无法写入文件！"},
    StatusTranslation{25, u"ファイルを読み込めません。", u"无法读取文件！"},
    StatusTranslation{26, u"ファイルを削除できません", u"无法删除文件"},
    StatusTranslation{27, u"ファイルのパスが長すぎます", u"文件路径过长"},
    StatusTranslation{1001, u"フィルター ライブラリを読み込めません", u"无法加载过滤器库"},
    StatusTranslation{1002, u"フィルター ライブラリに必要な関数がありません",
                      u"过滤器库中缺少所需的函数"},
    StatusTranslation{1003, u"初期化できません", u"无法初始化"},
    StatusTranslation{2001, u"ファイル形式を判別できません", u"无法识别文件格式"},
    StatusTranslation{2002, u"サポートされていない形式です", u"不支持该格式"},
    StatusTranslation{2003, u"タイムアウトしました", u"操作超时"},
    StatusTranslation{2004, u"サポートされていない言語です", u"不支持该语言"},
    StatusTranslation{3000, u"その他のエラーです。", u"其他错误！"},
    StatusTranslation{3001, u"ファイルは暗号化されています", u"文件已加密"},
    StatusTranslation{3002, u"無効な Lotus ファイルです。", u"无效的 Lotus 文件！"},
    StatusTranslation{3003, u"テキストが見つかりません", u"未找到文本"},
    StatusTranslation{3004, u"埋め込みオブジェクトにより中止されました", u"因嵌入对象而中止"},
    StatusTranslation{3005, u"出力サイズの上限を超えました", u"输出超出长度上限"},
    StatusTranslation{3006, u"処理の繰り返し回数が上限に達しました", u"处理循环次数达到上限"},
    StatusTranslation{3007, u"圧縮データを展開できません", u"无法解压缩数据"},
    StatusTranslation{4000, u"埋め込みオブジェクトの形式を判別できません",
                      u"无法识别嵌入对象的格式"},
    StatusTranslation{4001, u"サポートされていない埋め込みオブジェクトです", u"不支持该嵌入对象"},
    StatusTranslation{4002, u"埋め込みオブジェクトはパスワードで保護されています",
                      u"嵌入对象受密码保护"},
    StatusTranslation{4003, u"埋め込みオブジェクトが無効です", u"嵌入对象无效"},
    StatusTranslation{4004, u"埋め込みオブジェクトにテキストがありません", u"嵌入对象中未找到文本"},
    StatusTranslation{4005, u"埋め込みオブジェクトが上限を超えています", u"嵌入对象超出限制"},
    StatusTranslation{4006, u"挿入ファイルが上限を超えています", u"插入文件超出限制"},
    StatusTranslation{4007, u"サポートされていない挿入ファイルです", u"不支持该插入文件"},
    StatusTranslation{4008, u"挿入ファイルにテキストがありません", u"插入文件中未找到文本"},
    StatusTranslation{5000, u"PDF はパスワードで保護されています", u"PDF 受密码保护"},
    StatusTranslation{5001, u"Lotus ファイルのパスワードが違います", u"Lotus 文件密码错误"},
    StatusTranslation{5002, u"パスワード付きファイルはサポートされていません",
                      u"不支持带密码的文件"},
    StatusTranslation{5003, u"暗号化されています（所有者パスワード）", u"已加密（所有者密码）"},
    StatusTranslation{6000, u"圧縮ファイルの形式を判別できません", u"无法识别压缩文件的格式"},
    StatusTranslation{6001, u"サポートされていない圧縮ファイルです", u"不支持该压缩文件"},
    StatusTranslation{6002, u"圧縮ファイルにテキストがありません", u"压缩文件中未找到文本"},
    StatusTranslation{6003, u"圧縮ファイルが無効です", u"压缩文件无效"},
    StatusTranslation{6004, u"圧縮ファイルはパスワードで保護されています", u"压缩文件受密码保护"},
    StatusTranslation{6005, u"圧縮ファイルが上限を超えています", u"压缩文件超出限制"},
    StatusTranslation{6006, u"圧縮ファイルにより中止されました", u"因压缩文件而中止"},
};

}  // namespace sheetmill::catalogue
