#include "src/foundation/StringTable.h"

#include "platform/rtl/SysUtils.h"
#include "src/foundation/Languages.h"

namespace
{

// Built-in texts: what every entry holds until the first fill and whenever no language file is loaded.
namespace builtin
{

// Section "VERSION935"
constexpr char16_t CAPTION_AUTHOR[] = u"Автор";
constexpr char16_t CAPTION_VERSION[] = u"Версия";
constexpr char16_t CAPTION_FRAME[] = u"Кадр";
constexpr char16_t CAPTION_NOT_SPLIT[] = u"Не разделять";
constexpr char16_t CAPTION_SET_SPLIT_1[] = u"Разделить на части по размеру";
constexpr char16_t CAPTION_SET_SPLIT_2[] = u"Разделить на части по длительности";
constexpr char16_t CAPTION_FIND_1[] = u"Введите название формата...";
constexpr char16_t CAPTION_FIND_2[] = u"Введите модель телефона...";
constexpr char16_t CAPTION_FIND_3[] = u"Введите название сайта...";
constexpr char16_t CAPTION_USER_GROUP[] = u"Мои устройства";
constexpr char16_t CAPTION_GRAYSCALE[] = u"Оттенки серого";
constexpr char16_t CAPTION_CLOSE[] = u"Закрыть";
constexpr char16_t CAPTION_CANCEL[] = u"Отмена";
constexpr char16_t CAPTION_FINISH[] = u"Готово";
constexpr char16_t CAPTION_NEXT[] = u"Далее";
constexpr char16_t CAPTION_NEXT_CONVERT[] = u"Сохранить";
constexpr char16_t CAPTION_ORIGINAL_1[] = u"Исходный";
constexpr char16_t CAPTION_ORIGINAL_2[] = u"Исходное";
constexpr char16_t CAPTION_EMPTY[] = u"(Пусто)";
constexpr char16_t CAPTION_NOT_RESULTS[] = u"(Не найдено)";
constexpr char16_t CAPTION_NOT_FIND_1[] = u"Для поиска введите в нижнем поле формат видео...";
constexpr char16_t CAPTION_NOT_FIND_2[] = u"Для поиска введите в нижнем поле название телефона...";
constexpr char16_t CAPTION_NOT_FIND_3[] = u"Для поиска введите в нижнем поле название сайта...";
constexpr char16_t CAPTION_SEC[] = u"сек.";
constexpr char16_t CAPTION_MIN[] = u"мин.";
constexpr char16_t CAPTION_KBIT[] = u"Кбит";
constexpr char16_t CAPTION_KB[] = u"КБ";
constexpr char16_t CAPTION_MB[] = u"МБ";
constexpr char16_t CAPTION_GB[] = u"ГБ";
constexpr char16_t CAPTION_ON[] = u"Вкл.";
constexpr char16_t CAPTION_MONO[] = u"Моно";
constexpr char16_t CAPTION_STEREO[] = u"Стерео";
constexpr char16_t CAPTION_SOUND_5_1[] = u"Звук 5.1";
constexpr char16_t CAPTION_TEXT_DEF[] = u"Текст надписи";
constexpr char16_t CAPTION_PLAYER_PLAY[] = u"Воспроизвести";
constexpr char16_t CAPTION_PLAYER_PAUSE[] = u"Пауза";
constexpr char16_t CAPTION_PLAYER_SOUND_OFF[] = u"Выключить звук";
constexpr char16_t CAPTION_PLAYER_SOUND_ON[] = u"Включить звук";
constexpr char16_t CAPTION_FORMAT[] = u"Формат";
constexpr char16_t CAPTION_VIDEO_FILES[] = u"Видеофайлы";
constexpr char16_t CAPTION_DVD_VIDEO[] = u"Фильм";
constexpr char16_t CAPTION_DVD_BONUS_VIDEO[] = u"Бонус-видео";
constexpr char16_t CAPTION_DVD_EPIZOD[] = u"Эпизод";
constexpr char16_t CAPTION_NO_MUSIC[] = u"Без музыки";
constexpr char16_t CAPTION_DVD_TEMPLATE_SAVE[] = u"Сохранение шаблона";
constexpr char16_t CAPTION_DVD_TEMPLATE_NAME[] = u"Имя шаблона";
constexpr char16_t CAPTION_STOP_DOWNLOAD[] = u"Остановить";
constexpr char16_t CAPTION_FILENAME[] = u"Имя файла";
constexpr char16_t CAPTION_DURATION[] = u"Длительность";
constexpr char16_t CAPTION_FILESIZE[] = u"Размер файла";
constexpr char16_t CAPTION_BITRATE_ALL[] = u"Общий битрейт";
constexpr char16_t CAPTION_MEDIA_AUTHOR[] = u"Автор";
constexpr char16_t CAPTION_MEDIA_ALBUM[] = u"Альбом";
constexpr char16_t CAPTION_MEDIA_TITLE[] = u"Заголовок";
constexpr char16_t CAPTION_MEDIA_YEAR[] = u"Год издания";
constexpr char16_t CAPTION_MEDIA_COPYR[] = u"Авторские права";
constexpr char16_t CAPTION_MEDIA_COMMENT[] = u"Комментарий";
constexpr char16_t CAPTION_MEDIA_VIDEO_STREAM[] = u"Видеопоток";
constexpr char16_t CAPTION_MEDIA_AUDIO_STREAM[] = u"Аудиопоток";
constexpr char16_t CAPTION_TYPEFILE[] = u"Тип файла";
constexpr char16_t CAPTION_CODEC[] = u"Кодек";
constexpr char16_t CAPTION_BITRATE[] = u"Битрейт";
constexpr char16_t CAPTION_FRAME_SIZE[] = u"Размер кадра";
constexpr char16_t CAPTION_PROPORTION[] = u"Соотношение сторон";
constexpr char16_t CAPTION_FPS[] = u"Частота кадров";
constexpr char16_t CAPTION_FPS_2[] = u"кадров\\сек.";
constexpr char16_t CAPTION_LANGUAGE[] = u"Язык";
constexpr char16_t CAPTION_AUDIO_MODE[] = u"Количество каналов";
constexpr char16_t CAPTION_SAMPLERATE[] = u"Частота дискретизации";
constexpr char16_t CAPTION_OLD_FILM[] = u"Старое кино";
constexpr char16_t CAPTION_NEGATIV[] = u"Негатив";
constexpr char16_t CAPTION_EFF_GRAVUR[] = u"Эффект гравюры";
constexpr char16_t CAPTION_EFF_FLIP_X[] = u"Отразить по горизонтали";
constexpr char16_t CAPTION_EFF_FLIP_Y[] = u"Отразить по вертикали";
constexpr char16_t CAPTION_EFF_RELEF[] = u"Эффект рельефа";
constexpr char16_t CAPTION_EFF_PIXEL[] = u"Пикселизация";
constexpr char16_t CAPTION_EFF_SVETL[] = u"Осветлить";
constexpr char16_t CAPTION_EFF_DARK[] = u"Затемнить";
constexpr char16_t CAPTION_EFF_JITTER[] = u"Эффект спрея";
constexpr char16_t CAPTION_EFF_NOISE[] = u"Цветной шум";
constexpr char16_t CAPTION_EFF_AVATAR[] = u"Аватар";
constexpr char16_t CAPTION_EFF_HUE[] = u"Цветовой тон";
constexpr char16_t CAPTION_EFF_AUTO_WHITE[] = u"Автобаланс белого";
constexpr char16_t CAPTION_EFF_AUTO_LEVELS[] = u"Авто-уровни";
constexpr char16_t CAPTION_ORIG_SIZE[] = u"Исходный размер";
constexpr char16_t CAPTION_AUTO[] = u"Авто";
constexpr char16_t CAPTION_RECENT[] = u"Недавние";
constexpr char16_t CAPTION_FIND_RESULT[] = u"Результаты поиска";
constexpr char16_t CAPTION_SELECT_FOLDER[] = u"Выберите папку...";
constexpr char16_t CAPTION_FILES[] = u"файлы";
constexpr char16_t CAPTION_FILES_DIALOG[] = u"Files";
constexpr char16_t CAPTION_ALL_IMAGES[] = u"Все изображения";
constexpr char16_t CAPTION_ALL_MUSIC[] = u"Музыкальные файлы";
constexpr char16_t CAPTION_IMAGES_FILES[] = u"Фотографии";
constexpr char16_t CAPTION_VIDEO_IMAGES_FILES[] = u"Видео и фото";
constexpr char16_t CAPTION_ALL_FILES[] = u"Все файлы";
constexpr char16_t CAPTION_NUMBER_CLIP[] = u"Добавлено клипов";
constexpr char16_t CAPTION_COUNT0_CLIP[] = u"Добавьте клипы в проект...";
constexpr char16_t CAPTION_PROJECT_DURATION[] = u"Длительность проекта";
constexpr char16_t CAPTION_WAIT_PROCESSING[] = u"Идет обработка...";
constexpr char16_t CAPTION_VC_FILENAME[] = u"Видео";
constexpr char16_t CAPTION_CUTTING_LBL1[] = u"Выберите исходное видео";
constexpr char16_t CAPTION_CUTTING_LBL2[] = u"Разделите файл на фрагменты";
constexpr char16_t CAPTION_CUTTING_LBL3[] = u"Выберите формат видео";
constexpr char16_t CAPTION_HINT_SOUND_ON[] = u"Включить звук";
constexpr char16_t CAPTION_HINT_SOUND_OFF[] = u"Выключить звук";
constexpr char16_t CAPTION_CUTTING[] = u"Клип ";
constexpr char16_t CAPTION_HINT_CUTTING_DEL[] = u"Удалить обрезку";
constexpr char16_t CAPTION_CUT_FILENAME[] = u"-Обрезка ";
constexpr char16_t CAPTION_CUT_SAVEDIALOG[] =
    u"Сохранить как (#XX в имени будет заменено на порядковый номер обрезки)";
constexpr char16_t CAPTION_BTN_OPENFLDRFILE[] = u"Открыть папку с файлами";
constexpr char16_t CAPTION_LANG_DVD[] = u"Язык DVD: ";
constexpr char16_t CAPTION_LANG_VIDEO[] = u"Язык видео: ";
constexpr char16_t CAPTION_HINT_MPEG[] = u"Формат MPEG: подходит для DVD-плееров и телевизоров";
constexpr char16_t CAPTION_HINT_DIVX[] = u"Формат DivX: хорошее качество при небольшом размере файла";
constexpr char16_t CAPTION_HINT_XVID[] = u"Формат XviD: подходит для большинства бытовых плееров";
constexpr char16_t CAPTION_HINT_H264[] = u"Формат H.264: высокое качество при небольшом размере файла";
constexpr char16_t CAPTION_HINT_FORMATS[] = u"Сохраните видео в нужном формате";
constexpr char16_t CAPTION_HINT_DEVICES[] = u"Сохраните видео для просмотра на телефоне, планшете или плеере";
constexpr char16_t CAPTION_HINT_SITES[] = u"Сохраните видео для публикации в Интернете";
constexpr char16_t CAPTION_HINT_H265[] = u"Формат H.265: высокое качество при минимальном размере файла";
constexpr char16_t CAPTION_MSG_ADD_CLIP[] = u"Пожалуйста, добавьте слайды, видео или фотографии в проект.";
constexpr char16_t CAPTION_OPEN_PLAYER[] = u"Открыть в плеере";
constexpr char16_t CAPTION_OPEN_YOUTUBE[] = u"Открыть видео на сайте";
constexpr char16_t CAPTION_WIZARD_SLIDE[] = u"Создание слайда";
constexpr char16_t CAPTION_WIZARD_TITLE[] = u"Создание титров";
constexpr char16_t CAPTION_EDIT_TITLES[] = u"Редактирование титров";
constexpr char16_t CAPTION_NEWS2_CAPTION[] = u"QORV Software News";
constexpr char16_t CAPTION_NEWS2_CHECKBOX[] = u"Learn about new releases and special offers";
constexpr char16_t CAPTION_NEWS2_CLOSE[] = u"Close";
constexpr char16_t CAPTION_BUTTON_CONVERT_PAUSE[] = u"Приостановить";
constexpr char16_t CAPTION_BUTTON_CONVERT_RESUME[] = u"Возобновить";
constexpr char16_t CAPTION_HOUR_[] = u" ч. ";
constexpr char16_t CAPTION_MIN_[] = u" мин. ";
constexpr char16_t CAPTION_SEC_[] = u" сек.";
constexpr char16_t CAPTION_SELECT_FOLDER_PRJEXPORT[] = u"Выберите папку для экспорта проекта...";
constexpr char16_t CAPTION_WAIT_EXPORT[] = u"Идет экспорт проекта...";
constexpr char16_t CAPTION_REWRITE_FILE[] = u"Перезаписать файл";
constexpr char16_t CAPTION_CHROMA_FILENAME[] = u"Хромакей";
constexpr char16_t CAPTION_START_RECORD[] = u"Начать запись";
constexpr char16_t CAPTION_STOP_RECORD[] = u"Остановить запись";
constexpr char16_t CAPTION_NOT_VIDEO_RECORD[] = u"Не выбрано";
constexpr char16_t CAPTION_NOT_AUDIO_RECORD[] = u"Без звука";
constexpr char16_t CAPTION_WEB_NOT_FOUND[] = u"Устройства не найдены";
constexpr char16_t CAPTION_FORMCROP_VIDEO[] = u"Кадрирование видео";
constexpr char16_t CAPTION_FORMCROP_PHOTO[] = u"Кадрирование фото";
constexpr char16_t CAPTION_NO_CAMERA[] = u"Камера выключена";
constexpr char16_t CAPTION_START_REMOTE_PROC[] = u"Включить камеру";
constexpr char16_t CAPTION_STOP_REMOTE_PROC[] = u"Выключить камеру";
constexpr char16_t CAPTION_NEW_RECORD[] = u"Новая запись";
constexpr char16_t CAPTION_TEXTURE_DLG_ITEM_ALL[] = u"Основные";
constexpr char16_t CAPTION_TEXTURE_DLG_ITEM_CLASSIC[] = u"Классические";
constexpr char16_t CAPTION_BCSH_EFFECT[] = u"Яркость, контраст, насыщенность";
constexpr char16_t CAPTION_ROTATE_LEFT[] = u"Повернуть на 90 против часовой";
constexpr char16_t CAPTION_ROTATE_RIGHT[] = u"Повернуть на 90 по часовой";
constexpr char16_t CAPTION_ROTATE_180[] = u"Повернуть на 180 градусов";
constexpr char16_t CAPTION_CURVES[] = u"Кривые";
constexpr char16_t CAPTION_TONING[] = u"Тонирование";
constexpr char16_t CAPTION_MASK_EFFECT[] = u"Маска с эффектами";
constexpr char16_t CAPTION_LIGHT_EFFECT[] = u"Световые эффекты";
constexpr char16_t CAPTION_VIGNETTE[] = u"Виньетирование";
constexpr char16_t CAPTION_NOISE_EFFECT[] = u"Пленочное зерно";
constexpr char16_t CAPTION_LEVELS_EFFECT[] = u"Уровни";
constexpr char16_t CAPTION_SHAKE_EFFECT[] = u"Тряска";
constexpr char16_t CAPTION_VILLUS_EFFECT[] = u"Ворсинки или царапины";
constexpr char16_t CAPTION_HLINE_EFFECT[] = u"Горизонтальные полосы";
constexpr char16_t CAPTION_VLINE_EFFECT[] = u"Вертикальные полосы";
constexpr char16_t CAPTION_PLAY_PREVIEW_EFFECT[] = u"Предпросмотр эффекта";
constexpr char16_t CAPTION_VIDEO_OVERLAY_EFFECT[] = u"Наложение видео";
constexpr char16_t CAPTION_USER_PRESET_CATEGORY_NAME[] = u"Мои эффекты";
constexpr char16_t CAPTION_CLEAR_MUSIC[] = u"Очистить звуковую дорожку";
constexpr char16_t CAPTION_CLEAR_RECORDS[] = u"Очистить дорожку голосовых комментариев";
constexpr char16_t CAPTION_ADD_MUSIC[] = u"Добавить аудиофайл";
constexpr char16_t CAPTION_ADD_RECORD[] = u"Добавить запись с микрофона";
constexpr char16_t CAPTION_DELETE_MUSIC[] = u"Удалить аудиофайл";
constexpr char16_t CAPTION_DELETE_RECORD[] = u"Удалить запись с микрофона";
constexpr char16_t CAPTION_SOUND_ON[] = u"Включить звук";
constexpr char16_t CAPTION_SOUND_OFF[] = u"Выключить звук";
constexpr char16_t CAPTION_ADD_FILE[] = u"Добавить\r\nсвой файл";
constexpr char16_t CAPTION_TITLE_SINGLE[] = u"Простые титры (%s)";
constexpr char16_t CAPTION_TITLE_COMPLEX[] = u"Сложные титры (%s)";
constexpr char16_t CAPTION_RATIO_AUTO[] = u"Авто";
constexpr char16_t CAPTION_RATIO_OTHER[] = u"X:Y";
constexpr char16_t CAPTION_MUSIC_LIB_MAIN[] = u"Каталог музыки";
constexpr char16_t CAPTION_MUSIC_CATEGORY_FIRST_1[] = u"Каталог музыки";
constexpr char16_t CAPTION_MUSIC_CATEGORY_CATEGORIES_1[] = u"Категории";
constexpr char16_t CAPTION_MUSIC_CATEGORY_GENRES_1[] = u"Жанры";
constexpr char16_t CAPTION_MUSIC_CATEGORY_TEMPO_1[] = u"Темп";
constexpr char16_t CAPTION_MUSIC_CATEGORY_TIME_1[] = u"Длительность";
constexpr char16_t CAPTION_MUSIC_CATEGORY_MOODS_1[] = u"Настроение";
constexpr char16_t CAPTION_MUSIC_CATEGORY_VOCAL_1[] = u"Вокал";
constexpr char16_t CAPTION_MUSIC_CATEGORY_RATING_1[] = u"Оценка";
constexpr char16_t CAPTION_MUSIC_CATEGORY_FIRST_2[] = u"Каталог музыки";
constexpr char16_t CAPTION_MUSIC_CATEGORY_CATEGORIES_2[] = u"Категория";
constexpr char16_t CAPTION_MUSIC_CATEGORY_GENRES_2[] = u"Жанр";
constexpr char16_t CAPTION_MUSIC_CATEGORY_TEMPO_2[] = u"Темп";
constexpr char16_t CAPTION_MUSIC_CATEGORY_TIME_2[] = u"Длительность";
constexpr char16_t CAPTION_MUSIC_CATEGORY_MOODS_2[] = u"Настроение";
constexpr char16_t CAPTION_MUSIC_CATEGORY_VOCAL_2[] = u"Вокал";
constexpr char16_t CAPTION_MUSIC_CATEGORY_RATING_2[] = u"Оценка";
constexpr char16_t CAPTION_MUSIC_ALL_TRACKS[] = u"Все треки";
constexpr char16_t CAPTION_MUSIC_FAV_TRACKS[] = u"Избранное";
constexpr char16_t CAPTION_MUSIC_USER_TRACKS[] = u"Моя коллекция";
constexpr char16_t CAPTION_MUSIC_SEARCH_1[] = u"Поиск: найдено %d треков";
constexpr char16_t CAPTION_MUSIC_SEARCH_2[] = u"Поиск: найден %d трек";
constexpr char16_t CAPTION_MUSIC_SEARCH_3[] = u"Поиск: найдено %d трека";
constexpr char16_t CAPTION_MUSIC_DURATION[] = u"Длительность";
constexpr char16_t CAPTION_MUSIC_EMPTY_1[] = u"(пусто)";
constexpr char16_t CAPTION_MUSIC_EMPTY_2[] = u"Треки не найдены...";
constexpr char16_t CAPTION_MUSIC_FILTER_OPEN_DIALOG[] = u"Музыкальные файлы";
constexpr char16_t CAPTION_MUSIC_FAVORITES_ON[] = u"Добавить в избранное";
constexpr char16_t CAPTION_MUSIC_FAVORITES_OFF[] = u"Убрать из избранного";
constexpr char16_t CAPTION_MUSIC_PLAY_HINT_1[] = u"Пауза";
constexpr char16_t CAPTION_MUSIC_PLAY_HINT_2[] = u"Воспроизвести";
constexpr char16_t CAPTION_PAUSE_REC[] = u"Пауза";
constexpr char16_t CAPTION_RESUME_REC[] = u"Возобновить";
constexpr char16_t CAPTION_REC_PLAY[] = u"Прослушать";
constexpr char16_t CAPTION_REC_STOP[] = u"Остановить";
constexpr char16_t CAPTION_DEF_REC_NAME[] = u"Запись";
constexpr char16_t CAPTION_ADD_REC_TO_PROJECT[] = u"Добавить в проект";
constexpr char16_t CAPTION_APPLY_ALL_TITLES[] = u"Применить ко всем полнокадровым титрам";
constexpr char16_t CAPTION_TITLE_HINT[] = u"Титры";
constexpr char16_t CAPTION_TOTAL_TIME[] = u"Прошло времени:";
constexpr char16_t CAPTION_FINISH_TIME[] = u"Осталось времени:";
constexpr char16_t CAPTION_CUT_VIDEO_TITLE[] = u"Обрезать видео";
constexpr char16_t CAPTION_CUT_PHOTO_TITLE[] = u"Длительность фото";
constexpr char16_t CAPTION_CUT_TITLES_TITLE[] = u"Длительность титров";
constexpr char16_t CAPTION_CUT_AUDIO_TITLE[] = u"Обрезать аудио";
constexpr char16_t CAPTION_VIDEO_CUT_DURATION[] = u"Длительность видео:";
constexpr char16_t CAPTION_AUDIO_CUT_DURATION[] = u"Длительность аудио:";
constexpr char16_t HINT_BUTTON_CONVERT_PAUSE[] = u"Приостановить конвертацию";
constexpr char16_t HINT_BUTTON_CONVERT_RESUME[] = u"Возобновить конвертацию";
constexpr char16_t HINT_WINDOW_NORMAL_STATE[] = u"Свернуть в окно";
constexpr char16_t HINT_WINDOW_MAXIMIZE_STATE[] = u"Развернуть";
constexpr char16_t HINT_EFFECT_OPTIONS[] = u"Настройки эффекта";
constexpr char16_t HINT_EFFECT_PREVIEW[] = u"Предпросмотр эффекта";
constexpr char16_t HINT_LAYERS_OFF[] = u"Отключить воспроизведение слоев";
constexpr char16_t HINT_LAYERS_ON[] = u"Включить воспроизведение слоев";
constexpr char16_t HINT_TRACK_OFF[] = u"Отключить воспроизведение дорожки";
constexpr char16_t HINT_TRACK_ON[] = u"Включить воспроизведение дорожки";
constexpr char16_t HINT_PLAYER_FULLSCREEN_ON[] = u"Развернуть плеер на весь экран";
constexpr char16_t HINT_PLAYER_FULLSCREEN_OFF[] = u"Выйти из полноэкранного режима";
constexpr char16_t HINT_DELETE_SELECTED_VIDEOS[] = u"Удалить выделенные клипы из проекта";
constexpr char16_t HINT_DELETE_SELECTED_LAYER[] = u"Удалить выделенные титры из проекта";
constexpr char16_t HINT_DELETE_SELECTED_AUDIO[] = u"Удалить выделенные аудиофайлы из проекта";
constexpr char16_t HINT_DELETE_SELECTED_TRANSITION[] = u"Удалить выделенный переход";
constexpr char16_t HINT_DELETE_SELECTED_TRANSITIONS[] = u"Удалить выделенные переходы";
constexpr char16_t HINT_CUT_AUDIO[] = u"Для обрезки аудио передвигайте синие маркеры внизу плеера.";
constexpr char16_t MSG_INF_SAVE_FRAME_1[] = u"Текущий кадр успешно сохранен.";
constexpr char16_t MSG_INF_SAVE_FRAME_2[] = u"Хотите его открыть?";
constexpr char16_t MSG_ERR_SAVE_IMAGE[] = u"Не удалось сохранить изображение:";
constexpr char16_t MSG_ERR_OPEN_DVD_TEMPLATE[] = u"Не удалось загрузить выбранный шаблон.";
constexpr char16_t MSG_INF_BURN_3[] =
    u"Выбранный DVD диск нельзя использовать повторно, запись на него уже производилась.";
constexpr char16_t MSG_INF_FILE_NOT_FOUND[] = u"Файл не найден";
constexpr char16_t MSG_ERR_FILE_NOT_READ_1[] = u"Ошибка открытия описания шаблона";
constexpr char16_t MSG_ERR_FILE_NOT_READ_2[] = u"Ошибка распаковки файла шаблона";
constexpr char16_t MSG_ERR_TEMPLATE_WRITE_1[] = u"Не удалось сохранить миниатюру шаблона.";
constexpr char16_t MSG_ERR_TEMPLATE_WRITE_2[] = u"Не удалось записать файл шаблона.";
constexpr char16_t MSG_ERR_TEMPLATE_WRITE_3[] = u"Не удалось сохранить данные шаблона.";
constexpr char16_t MSG_QUS_TEMPLATE_REPLACE[] = u"Шаблон с таким именем уже существует. Заменить его?";
constexpr char16_t MSG_ERR_OPEN_SEL_FILE[] = u"Не удалось открыть выбранный файл.";
constexpr char16_t MSG_ERR_DVD_NOT_FIND[] = u"Не удалось найти DVD в указанной папке.";
constexpr char16_t MSG_NONE_NEW_VERSION[] = u"Разделов DVD не найдено.";
constexpr char16_t MSG_INF_INVALID_FRAME_SIZE[] = u"Выбранное разрешение видео не поддерживается кодеком.";
constexpr char16_t MSG_FILE_NOT_FOUND[] = u"Файл не найден, возможно он был удален или переименован.";
constexpr char16_t MSG_FOUND_DEVICE[] = u"Найдено новое устройство.";
constexpr char16_t MSG_FILE_NOT_OPEN[] = u"Не удалось открыть файл для воспроизведения.";
constexpr char16_t MSG_ERR_NOT_CHECK_UPDATES[] = u"Не удалось проверить обновления...";
constexpr char16_t MSG_INF_NONE_NEW_VERSION[] = u"Вы используете самую последнюю версию.";
constexpr char16_t MSG_ERR_ADD_VIDEO[] =
    u"Не удалось добавить видео. Возможно файл имеет неправильный формат или открыт в другой программе.";
constexpr char16_t MSG_ERR_ADD_AUDIO[] = u"Не удалось добавить файл \"%s\" (файл не содержит видеопотока).";
constexpr char16_t MSG_ERR_ADD_PHOTO[] = u"Не удалось добавить изображение. Возможно файл имеет неправильный "
                                         u"формат или открыт в другой программе.";
constexpr char16_t MSG_ERR_ADD_VIDEO1[] = u"Не удалось добавить видеофайл ";
constexpr char16_t MSG_ERR_ADD_TEXT[] = u"Не удалось добавить текст.";
constexpr char16_t MSG_ERR_OPEN_FILE_AUDIO[] =
    u"Ошибка при открытии файла.\r\nПожалуйста, выберите другой файл.";
constexpr char16_t MSG_ERR_OPEN_FILENAME_AUDIO[] =
    u"Ошибка при открытии файла \"%s\".\r\nПожалуйста, выберите другой файл.";
constexpr char16_t MSG_ERR_TASK_AUDIO1[] = u"Не удалось обработать аудио-файл ";
constexpr char16_t MSG_ERR_TASK_AUDIO2[] = u"Процесс конвертации будет остановлен.";
constexpr char16_t MSG_ERR_CUT_SOURCEFORMAT1[] = u"Сохранение видео в исходном формате не возможно.";
constexpr char16_t MSG_ERR_CUT_SOURCEFORMAT2[] = u"Процесс конвертации будет остановлен.";
constexpr char16_t MSG_ERR_CROMAKEY1[] = u"Не удалось применить хромакей.";
constexpr char16_t MSG_ERR_CROMAKEY2[] = u"Выберите другой цвет фона и попробуйте еще раз.";
constexpr char16_t MSG_DISC_NOT_FOUND[] = u"DVD-диск \"%S\" не найден.";
constexpr char16_t MSG_QUERY_SAVE_PROJECT[] = u"Текущий проект был изменен. Сохранить изменения?";
constexpr char16_t MSG_END_CONVERT[] = u"Видео успешно сохранено.";
constexpr char16_t MSG_PROJECT_NEW[] = u"Текущий проект не сохранен. Сохранить его сейчас?";
constexpr char16_t MSG_PROJECT_CHANGE[] = u"Текущий проект был изменен. Сохранить изменения?";
constexpr char16_t MSG_EDIT_ERROR[] =
    u"Недопустимое значение. \r\nИспользуйте клавишу ESC, чтобы отказаться от изменений";
constexpr char16_t MSG_STABFILTER_NOVIDEO[] = u"Стабилизация изображения возможна только для видеофайлов.";
constexpr char16_t MSG_BREAK_CONVERT[] = u"Прервать сохранение видео?";
constexpr char16_t MSG_ERROR_CONVERT1[] = u"Ошибка создания  %S.";
constexpr char16_t MSG_ERROR_CONVERT2[] = u"Возможно записываемый файл открыт в другой программе.";
constexpr char16_t MSG_ERROR_CONVERT3[] = u"Описание ошибки:";
constexpr char16_t MSG_ERROR_CONVERT4[] = u"Не удалось создать видеопоток.";
constexpr char16_t MSG_FILE_NOTFOUND[] = u"Не найден файл %s.";
constexpr char16_t MSG_FOLDER_NOT_EMPTY[] = u"Выбранная для экспорта папка не пустая.\r\nПродолжить экспорт?";
constexpr char16_t MSG_ERR_CREATE_PATH_EXPORT[] =
    u"Не удалось создать папку %s\r\nЭкспорт проекта не выполнен.";
constexpr char16_t MSG_OPEN_EXPORT_FOLDER[] =
    u"Экспорт проекта успешно завершен. Вы хотите открыть папку для просмотра?";
constexpr char16_t MSG_REWRITE_FILE[] = u"%s уже существует.\r\nЗаменить?";
constexpr char16_t MSG_QUERY_STOP_CAPTURE_WEB[] = u"Идет запись с веб-камеры. Остановить запись?";
constexpr char16_t MSG_WEBCAM_BUSY[] =
    u"Ошибка подключения. Выбранное видеоустройство возможно уже используется другой программой.";
constexpr char16_t MSG_MODE_NOT_APPLY[] = u"Не удалось установить данный режим.";
constexpr char16_t MSG_WEBCAM_DISCONNECTED[] = u"Веб-камера отключена пользователем. Запись остановлена.";
constexpr char16_t MSG_MIC_DISCONNECTED[] = u"Микрофон отключен пользователем. Запись остановлена.";
constexpr char16_t MSG_WEBCAM_REC_START_ERROR[] =
    u"Ошибка записи. Выбранное видеоустройство возможно уже используется другой программой.";
constexpr char16_t MSG_ERR_OPEN_PREVIEW[] = u"Не удалось загрузить файл предпросмотра.";
constexpr char16_t MSG_ERR_FILE_SAVE[] = u"Ошибка сохранения файла. Файл не сохранен.";
constexpr char16_t MSG_ERR_FILE_SAVE_PRJ[] = u"Ошибка сохранения файла. Файл в проект не добавлен.";
constexpr char16_t MSG_QUERY_WEB_SAVE[] = u"Текущий видеоролик не был сохранен. Сохранить?";
constexpr char16_t MSG_ERR_INVALID_PROPORTION[] = u"Недопустимые пропорции. Значения будут изменены.";
constexpr char16_t MSG_NOT_FOUND_FILE_FOR_DELETE[] = u"Не найден файл пресета для удаления.";
constexpr char16_t MSG_REQUEST_FILE_FOR_DELETE[] = u"Вы хотите удалить пресет %s?";
constexpr char16_t MSG_NOT_ENTER_PRESET_NAME[] = u"Вы должны ввести имя сохраняемого пресета";
constexpr char16_t MSG_CLEAR_EFF_LIST[] = u"Список эффектов пуст. Добавьте эффекты, чтобы сохранить пресет.";
constexpr char16_t MSG_ILLEGAL_CHARS_TEMPLATE[] =
    u"Имя шаблона не может содержать символы \\ / : * ? \" < > |";
constexpr char16_t MSG_FOOTAGE_ERR_DOWNLOAD[] = u"Не удалось скачать файл видеофона из сети Интернет. "
                                                u"Проверьте подключение и попробуйте еще раз.\r\n\r\n(%s)";
constexpr char16_t MSG_PREPARE_PREVIEW[] = u"Не удалось подготовить предпросмотр эффекта.";
constexpr char16_t MSG__VIDEO_EFFECT_EXIST[] = u"Видеоэффект уже добавлен";
constexpr char16_t MSG_PROJECT_LOAD[] = u"Ошибка загрузки проекта.\r\nИспользуйте новую версию программы.";
constexpr char16_t MSG_MUSIC_FILE_NOT_DOWNLOAD_1[] = u"Не удалось найти указанный файл в каталоге музыки.";
constexpr char16_t MSG_MUSIC_QUE_DEL_MY_COLLECTION[] = u"Удалить выбранные треки из моей коллекции?";
constexpr char16_t MSG_ERR_PROC_RECORD[] = u"В процессе записи произошла ошибка";
constexpr char16_t MSG_CLEAR_VIDEO_LIST[] = u"Вы действительно хотите удалить все клипы из проекта?";
constexpr char16_t MSG_QUE_CREATE_BACKUP[] =
    u"Предыдущий новый проект не был сохранен, загрузить его резервную копию?";
constexpr char16_t MSG_QUE_CREATE_OPEN_BACKUP[] =
    u"Предыдущий проект не был сохранен, загрузить его резервную копию?";
constexpr char16_t CaptionDlgWarning[] = u"Предупреждение";
constexpr char16_t CaptionDlgError[] = u"Ошибка";
constexpr char16_t CaptionDlgInformation[] = u"Информация";
constexpr char16_t CaptionDlgConfirm[] = u"Соглашение";
constexpr char16_t CaptionDlgYes[] = u"Да";
constexpr char16_t CaptionDlgNo[] = u"Нет";
constexpr char16_t CaptionDlgOK[] = u"OK";
constexpr char16_t CaptionDlgCancel[] = u"Отмена";
constexpr char16_t CaptionDlgHelp[] = u"Справка";
constexpr char16_t CaptionDlgHelpNone[] = u"Справка недоступна";
constexpr char16_t CaptionDlgHelpHelp[] = u"Справка";
constexpr char16_t CaptionDlgAbort[] = u"Прервать";
constexpr char16_t CaptionDlgRetry[] = u"Повторить";
constexpr char16_t CaptionDlgIgnore[] = u"Игнорировать";
constexpr char16_t CaptionDlgAll[] = u"Все";
constexpr char16_t CaptionDlgNoToAll[] = u"Нет для всех";
constexpr char16_t CaptionDlgYesToAll[] = u"Да для всех";
constexpr char16_t CaptionDlgClose[] = u"Закрыть";
constexpr char16_t CAPTURE_WEB_STATUS1[] = u"Идет запись: %s";
constexpr char16_t CAPTURE_WEB_STATUS2[] = u"(%s, %d fps)";
constexpr char16_t CAPTURE_WEB_STATUS3[] = u"(%s)";
constexpr char16_t MKV_FILE_MASK[] = u"MKV файлы (*.mkv)|*.mkv";
constexpr char16_t FormCuttingHintLabelHint0PhotoCaption[] = u"Хотите изменить время показа фото?";
constexpr char16_t FormCuttingHintLabelHint1PhotoCaption[] = u"Передвигайте край изображения,";
constexpr char16_t FormCuttingHintLabelHint0TitleCaption[] = u"Хотите изменить время показа титров?";
constexpr char16_t FormCuttingHintLabelHint1TitleCaption[] = u"Передвигайте край титров,";
constexpr char16_t TimeLineHintAddFrame[] = u"Перетащите видео сюда";
constexpr char16_t TimeLineHintCutLayer[] = u"Изменить длительность слоя";
constexpr char16_t TimeLineHintCutMusic[] = u"Обрезать аудио";
constexpr char16_t TimeLineHintEffectDuration[] = u"Длительность перехода";
constexpr char16_t TimeLineHintForRecords[] = u"Дважды кликните для добавления записи с микрофона";
constexpr char16_t TimeLineHintLayers[] = u"Дважды кликните для добавления текста и графики";
constexpr char16_t TimeLineHintMusic[] = u"Дважды кликните для добавления музыки";
constexpr char16_t TimeLineHintTimeLineAdd[] = u"Перетащите сюда\r\nвидео и фото";
constexpr char16_t TimeLineSecText[] = u" сек.";
constexpr char16_t TEXT_DESCRIBE_ERROR[] = u"Пожалуйста опишите ваши действия:";
constexpr char16_t PROJECT_FILTER_CAPTION[] = u"Quorvel project";

// Section "VERSION100"
constexpr char16_t CAPTION_WIZARD_PAGE_1[] = u"Добавьте фото и видео";
constexpr char16_t CAPTION_WIZARD_PAGE_2[] = u"Выберите титры";
constexpr char16_t CAPTION_WIZARD_PAGE_3[] = u"Добавьте фоновую музыку";
constexpr char16_t CAPTION_WIZARD_PAGE_4[] = u"Выберите тип переходов";
constexpr char16_t CAPTION_WIZARD_PAGE_5[] = u"Выберите эффект для стилизации видео";
constexpr char16_t CAPTION_PROJECT_ALL_DURATION[] = u"Общая длительность проекта:";
constexpr char16_t CAPTION_MUSIC_ALL_DURATION[] = u"Общая длительность музыки:";
constexpr char16_t CAPTION_HINT_MUTE_ON[] = u"Выключить звук";
constexpr char16_t CAPTION_HINT_MUTE_OFF[] = u"Включить звук";
constexpr char16_t CAPTION_EDITOR_TITLES[] = u"Редактирование титров";
constexpr char16_t CAPTION_CASE_TEMPLATE_TITLES[] = u"Выберите шаблон титров";
constexpr char16_t MSG_ERR_NOT_ADD_MUSIC[] = u"Не удалось добавить файлы музыки.";
constexpr char16_t MSG_INF_NOT_FOUND_IN_DIR[] = u"Не удалось найти файлы изображений в выбранной папке.";
constexpr char16_t MSG_QUE_CLEAR_MUSIC[] = u"Очистить список музыки?";
constexpr char16_t MSG_QUE_CLEAR_WIZARD_FILES[] = u"Очистить весь список файлов?";
constexpr char16_t MSG_ERR_NOT_LOAD_FILE[] = u"Не удалось загрузить файл, возможно он поврежден.";
constexpr char16_t HINT_LAYERS_LINK_OFF[] = u"Прикрепление слоев к видео: включено";
constexpr char16_t HINT_LAYERS_LINK_ON[] = u"Прикрепление слоев к видео: выключено";
constexpr char16_t HINT_TRACK_LINK_OFF[] = u"Прикрепление треков к видео: включено";
constexpr char16_t HINT_TRACK_LINK_ON[] = u"Прикрепление треков к видео: выключено";
constexpr char16_t MSG_QUERY_DEL_TITLES[] = u"Вы действительно хотите удалить титры из проекта?";
constexpr char16_t CAPTION_HINT_CUT_VIDEO[] = u"Обрезать выбранный клип";
constexpr char16_t CAPTION_HINT_CUT_AUDIO[] = u"Обрезать выбранный трек";

// Section "VERSION125"
constexpr char16_t NEW_PROJECT_NAME_DEF[] = u"New Project";
constexpr char16_t CAPTION_FRAME_OF[] = u"Кадр %s из %s";

// Section "VERSION127"
constexpr char16_t HINT_FULL_SCREEN[] = u"Развернуть на весь экран";
constexpr char16_t HINT_WINDOW_SCREEN[] = u"Свернуть в окно";
constexpr char16_t CAPTION_RATIO_PROJECT[] = u"Пропорции проекта";
constexpr char16_t MSG_CONV_NOT_FOUND_FILES[] = u"Сохранение видео невозможно. Не найдены файлы:";

// Section "VERSION150"
constexpr char16_t CAPTION_PANZOOM_SIZE_UP[] = u"Увеличить область настройки";
constexpr char16_t CAPTION_PANZOOM_SIZE_DOWN[] = u"Уменьшить область настройки";
constexpr char16_t HINT_PANZOOM_VIDEO[] = u"Оживите ваше видео с эффектом движения!";
constexpr char16_t HINT_PANZOOM_PHOTO[] = u"Оживите ваше фото с эффектом движения!";

// Section "VERSION160"
constexpr char16_t CAPTION_CUT_VIDEO_LAYER[] = u"Обрезать видео";
constexpr char16_t HINT_VIDEO_LAYERS_OFF[] = u"Отключить воспроизведение видеослоев";
constexpr char16_t HINT_VIDEO_LAYERS_ON[] = u"Включить воспроизведение видеослоев";
constexpr char16_t HINT_VIDEO_LAYERS_LINK_OFF[] = u"Прикрепление видеослоев к видео: включено";
constexpr char16_t HINT_VIDEO_LAYERS_LINK_ON[] = u"Прикрепление видеослоев к видео: выключено";
constexpr char16_t TimeLineHintVideoLayers[] = u"Наложите одно видео поверх другого";
constexpr char16_t HINT_LAYERS_CAPTION[] = u"Текст, фото и картинки поверх видео";
constexpr char16_t HINT_VIDEO_LAYERS_CAPTION[] = u"Наложение видео на видео";
constexpr char16_t HINT_SLIDES_CAPTION[] = u"Основная дорожка видео";
constexpr char16_t HINT_MUSICS_CAPTION[] = u"Основная звуковая дорожка";
constexpr char16_t HINT_RECORDS_CAPTION[] = u"Запись микрофона или другие звуки";

// Section "VERSION170"
constexpr char16_t CAPTION_SOUND_NAME_DEFAULT[] = u"Выберите звук для прослушивания";

// Section "VERSION180"
constexpr char16_t MSG_QUERY_DELETE_ALL_TRANSITION[] = u"Удалить все переходы из проекта?";
constexpr char16_t CAPTION_BEVEL[] = u"Скос";
constexpr char16_t CAPTION_LEFT_BEVEL[] = u"Левый скос";
constexpr char16_t CAPTION_MEDIA_FILES[] = u"Медиафайлы";
constexpr char16_t CAPTION_LOAD_PHOTO_ERROR[] = u"Не удалось\r\nзагрузить фото";
constexpr char16_t CAPTION_LOAD_VIDEO_ERROR[] = u"Не удалось\r\nзагрузить видео";
constexpr char16_t BUTTON_BACK_CAPTION[] = u"Назад";
constexpr char16_t CAPTION_GALLERY_MASKS[] = u"Галерея масок";
constexpr char16_t MSG_ADD_FILE_NOT_FOUND[] = u"Файл не найден. Возможно он был удален или переименован.";
constexpr char16_t MSG_ADD_FILES_NOT_FOUND[] =
    u"Выбранные файлы не найдены. Возможно они были удалены или переименованы.";
constexpr char16_t MSG_SOME_FILES_NOT_FOUND[] =
    u"Некоторые из выбранных файлов не найдены. Возможно они были удалены или переименованы.";

// Section "VERSION190"
constexpr char16_t MIC_FOLDER_NAME[] = u"Записи с микрофона";
constexpr char16_t CAPTION_MIC_ON[] = u"Включить микрофон";
constexpr char16_t CAPTION_MIC_OFF[] = u"Выключить микрофон";
constexpr char16_t CAPTION_PLAY_PROJECT_RECORDER[] = u"Проигрывать видео во время записи";
constexpr char16_t CAPTION_PLAY_PROJECT_RECORDER_SHORT[] = u"Проигрывать видео";
constexpr char16_t MSG_EXIT_MIC_RECORDER[] = u"Запись с микрофона была остановлена.";
constexpr char16_t MSG_AUDIO_NOT_FOUND_FILE[] = u"При открытии проекта не найден аудиофайл:";
constexpr char16_t MSG_AUDIO_NOT_FOUND_FILES[] = u"При открытии проекта не найдены аудиофайлы:";
constexpr char16_t CAPTION_WIZARD_POSTCARD[] = u"Создание видеооткрытки";
constexpr char16_t CAPTION_CARD_PROJECT_ALL_DURATION[] = u"Длительность проекта:";
constexpr char16_t CAPTION_CARD_MUSIC_ALL_DURATION[] = u"Общая длительность аудио:";
constexpr char16_t MSG_ERR_PROJECT_LOAD[] = u"Ошибка загрузки проекта. Файл проекта поврежден.";
constexpr char16_t CAPTION_WIZARD_POSTCARD_PAGE_1[] = u"Шаблоны видеооткрыток";
constexpr char16_t CAPTION_WIZARD_POSTCARD_PAGE_2[] = u"Фото и видео для видеооткрытки";
constexpr char16_t CAPTION_WIZARD_POSTCARD_PAGE_3[] = u"Добавьте фоновую музыку";
constexpr char16_t CAPTION_WIZARD_POSTCARD_PAGE_4[] = u"Отредактируйте текст";
constexpr char16_t CAPTION_WIZARD_POSTCARD_PAGE_5[] = u"Экспорт";
constexpr char16_t MSG_TEMPLATE_LOAD_ERROR[] =
    u"Ошибка загрузки шаблона.\r\nИспользуйте новую версию программы.";
constexpr char16_t CAPTION_HINT_TEMPLATE[] =
    u"Выберите шаблон для вашей видеооткрытки в нужной тематике и нажмите кнопку «Далее»";
constexpr char16_t MSG_HINT_TEMPLATE[] = u"Выберите подходящий шаблон видеооткрытки.";
constexpr char16_t CAPTION_POSTCARD_VIDEO_LOWERCASE[] = u"видео";
constexpr char16_t CAPTION_POSTCARD_PHOTO_LOWERCASE[] = u"фото";
constexpr char16_t CAPTION_POSTCARD_VIDEOS_LOWERCASE[] = u"видео";
constexpr char16_t CAPTION_POSTCARD_PHOTOS_LOWERCASE[] = u"фото";
constexpr char16_t CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE[] = u"more video";
constexpr char16_t CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE[] = u"more photo";
constexpr char16_t CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE[] = u"more videos";
constexpr char16_t CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE[] = u"more photos";
constexpr char16_t CAPTION_POSTCARD_NEED_VIDEO_PHOTO[] = u"Для данного шаблона потребуются %s и %s.";
constexpr char16_t CAPTION_POSTCARD_NEED[] = u"Для данного шаблона потребуются %s.";
constexpr char16_t CAPTION_POSTCARD_ADD_VIDEO_PHOTO[] = u"Добавьте %s и %s.";
constexpr char16_t CAPTION_POSTCARD_ADD[] = u"Добавьте %s.";
constexpr char16_t CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO[] = u"Добавьте еще %s и %s.";
constexpr char16_t CAPTION_POSTCARD_ADD_MORE[] = u"Добавьте еще %s.";
constexpr char16_t CAPTION_VIDEO_PHOTO_ADDED[] =
    u"Загружено %s/%s файлов.  Нажмите «Далее» для перехода к следующему шагу.";
constexpr char16_t CAPTION_PREPARING_DATA[] = u"Подготовка данных";
constexpr char16_t HINT_MIN_VIDEO_DURATION[] = u"Необходимая длительность видео: %s";
constexpr char16_t MSG_INF_POSTCARD_EXIT[] =
    u"Создание видеооткрытки не завершено, вы действительно хотите закрыть окно?";
constexpr char16_t MSG_INF_ENOUGH_FILES[] = u"Файлы уже добавлены.";
constexpr char16_t MSG_INF_EXCESS_COUNT_VIDEOS[] =
    u"Добавлено больше видеофайлов, чем требуется в шаблоне.\r\nЛишние файлы будут удалены.";
constexpr char16_t MSG_INF_EXCESS_COUNT_PHOTOS[] =
    u"Добавлено больше фотографий, чем требуется в шаблоне.\r\nЛишние файлы будут удалены.";
constexpr char16_t MSG_INF_EXCESS_COUNT_FILES[] =
    u"Добавлено больше файлов, чем требуется в шаблоне.\r\nЛишние файлы будут удалены.";
constexpr char16_t MSG_INF_CONTINUE[] = u"\r\nПродолжить?";
constexpr char16_t MSG_POSTCARD_ERR_DOWNLOAD[] = u"Не удалось скачать файл шаблона из сети Интернет. "
                                                 u"Проверьте подключение и попробуйте еще раз.\r\n\r\n(%s)";

// Section "VERSION200"
constexpr char16_t CENSORSHIP_AREA_CAPTION[] = u"Область";
constexpr char16_t CENSORSHIP_POINT_CAPTION[] = u"Ключевой кадр";
constexpr char16_t CENSORSHIP_AREA_SETTING_CAPTION[] = u"Настройки области %s";
constexpr char16_t CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION[] = u"Настройки анимации Области %s";
constexpr char16_t HINT_CENSOR_PHOTO[] = u"Выделите область на фото, которую нужно скрыть";
constexpr char16_t HINT_CENSOR_AREAS_HIDE[] = u"Скрыть область";
constexpr char16_t HINT_CENSOR_AREAS_SHOW[] = u"Показать область";
constexpr char16_t HINT_CENSOR_POINTS_HIDE[] = u"Скрыть область на данном кадре";
constexpr char16_t HINT_CENSOR_POINTS_SHOW[] = u"Показать область на данном кадре";
constexpr char16_t HINT_CENSORSHIP_PLAY[] = u"Просмотр видео";
constexpr char16_t HINT_CENSORSHIP_PAUSE[] = u"Остановить";
constexpr char16_t MSG_CENSOR_DINSTANCE_TOO_SMALL[] =
    u"Расстояние между ключевыми кадрами слишком мало.\r\nПожалуйста, выберите другой диапазон для "
    u"добавления ключевого кадра анимации.";
constexpr char16_t MSG_QUERY_CENSOR_APPLY[] = u"Параметры цензуры были изменены. Применить изменения?";
constexpr char16_t MSG_CENSOR_AREA_MAX_COUNT[] =
    u"Максимальное количество областей цензуры - 20. Удалите лишние области, чтобы добавить новую.";

// Section "VERSION210"
constexpr char16_t MSG_ERR_ADD_GIF_MEMORY_OUT[] = u"Не удалось добавить файл %s.\r\nНедостаточно ресурсов. ";
constexpr char16_t MSG_CONV_WAS_EXCEPTION[] =
    u"Возникла ошибка сохранения видео.\r\nПроцесс сохранения видео остановлен.\r\nПожалуйста, попробуйте "
    u"сохранить видео еще раз.";
constexpr char16_t MSG_CONV_WAS_GPU_EXCEPTION[] =
    u"Возникла ошибка сохранения видео.\r\nПроцесс сохранения видео остановлен.\r\nПожалуйста, попробуйте "
    u"сохранить видео еще раз.\r\nЕсли ошибка повторяется, отключите аппаратное ускорение в настройках "
    u"программы.";
constexpr char16_t CAPTION_VOLUME_CHANGE_HINT[] = u"Изменить уровень громкости";
constexpr char16_t CAPTION_MSEC_[] = u" мс";

// Section "VERSION225"
constexpr char16_t MSG_ERR_TRACK_UNLINK[] = u"Не удалось отсоединить звуковую дорожку от видео.";
constexpr char16_t MSG_TRACK_UNLINK_STOP[] = u"Отсоединение звуковой дорожки от видео было остановлено.";
constexpr char16_t CAPTION_HINT_SOUND_PLUG[] = u"Восстановить аудио";
constexpr char16_t CAPTION_HINT_SOUND_UNPLUG[] = u"Отсоединить аудио";
constexpr char16_t CAPTION_TRACK_SOUND_ON[] = u"Включить звук у трека";
constexpr char16_t CAPTION_TRACK_SOUND_OFF[] = u"Выключить звук у трека";

// Section "VERSION230"
constexpr char16_t MSG_ERROR_GPU_FILTERS[] =
    u"К сожалению, данная функция не поддерживается вашей видеокартой.\r\nРекомендуем обновить драйвер "
    u"видеокарты и перезапустить программу.";
constexpr char16_t MSG_GL_VERSION_FILTERS[] =
    u"Произошла ошибка совместимости с вашим устройством.\r\nВероятно, у вас установлен OpenGL версией ниже "
    u"3.0.\r\nРекомендуем обновить OpenGL и перезапустить программу.";

// Section "VERSION240"
constexpr char16_t CAPTION_VW_MONO[] = u"Моно";
constexpr char16_t CAPTION_VW_STEREO[] = u"Стерео";
constexpr char16_t CAPTION_VW_KBIT[] = u"Кбит";
constexpr char16_t CAPTION_VW_KHZ[] = u"KHz";
constexpr char16_t CAPTION_VW_HZ[] = u"Гц";
constexpr char16_t CAPTION_VW_MB[] = u"МБ";
constexpr char16_t CAPTION_VW_FORMAT_TITLE[] = u"Сохраните видео в формате %s:";
constexpr char16_t CAPTION_VW_DEVICES_TITLE[] = u"Сохраните видео для %s:";
constexpr char16_t CAPTION_VW_SITES_TITLE[] = u"Сохраните видео для %s:";
constexpr char16_t CAPTION_VW_SITES_TITLE_FLV[] = u"Сохраните FLV-видео для вашего сайта:";
constexpr char16_t CAPTION_VW_FORMATS_TITLE_1[] = u"Формат видео:";
constexpr char16_t CAPTION_VW_FORMATS_TITLE_2[] = u"Устройства:";
constexpr char16_t CAPTION_VW_FORMATS_TITLE_3[] = u"Сайты:";
constexpr char16_t CAPTION_VW_FORMATS_MORE_1[] = u"Ещё форматы";
constexpr char16_t CAPTION_VW_FORMATS_MORE_2[] = u"Ещё устройства";
constexpr char16_t CAPTION_VW_FORMATS_MORE_3[] = u"Ещё сайты";
constexpr char16_t CAPTION_VW_FORMATS_MORE_TITLE_1[] = u"Выберите нужный формат:";
constexpr char16_t CAPTION_VW_FORMATS_MORE_TITLE_2[] = u"Выберите нужное устройство:";
constexpr char16_t CAPTION_VW_FORMATS_MORE_TITLE_3[] = u"Выберите нужный сайт:";
constexpr char16_t CAPTION_VW_SELECT_PATH[] = u"Выберите папку для сохранения:";
constexpr char16_t CAPTION_VW_LEFT_TIME[] = u"Прошло времени:";
constexpr char16_t CAPTION_VW_RIGHT_TIME[] = u"Осталось времени:";
constexpr char16_t CAPTION_VW_HTML_TITLE[] = u"Код для вставки %s";
constexpr char16_t CAPTION_VW_OPEN_HTML_CODE[] = u"ОТКРЫТЬ HTML-КОД ДЛЯ САЙТА";
constexpr char16_t CAPTION_VW_DVD_TITLE[] = u"Тип видео:";
constexpr char16_t CAPTION_VW_DVD_MODE_1[] = u"DVD-видео";
constexpr char16_t CAPTION_VW_DVD_MODE_2[] = u"DVD-папки";
constexpr char16_t CAPTION_VW_DVD_MODE_3[] = u"ISO-образ";
constexpr char16_t CAPTION_VW_MEMO_DVD_1[] =
    u"DVD-видео обычного качества. Кол-во часов для записи на DVD-5: до 2 часов.";
constexpr char16_t CAPTION_VW_MEMO_DVD_2[] =
    u"DVD-видео хорошего качества. Кол-во часов для записи на DVD-5: до 1.5 часов.";
constexpr char16_t CAPTION_VW_MEMO_DVD_3[] =
    u"DVD-видео высокого качества. Кол-во часов для записи на DVD-5: до 1 часа.";
constexpr char16_t CAPTION_VW_DVD_TITLE_MODE_1[] = u"Запишите DVD-видео:";
constexpr char16_t CAPTION_VW_DVD_TITLE_MODE_2[] = u"Сохраните как DVD-папки:";
constexpr char16_t CAPTION_VW_DVD_TITLE_MODE_3[] = u"Сохраните как ISO-образ:";
constexpr char16_t CAPTION_VW_ITEM_DVD_1[] = u"DVD в стандарте PAL (Европа, Россия)";
constexpr char16_t CAPTION_VW_ITEM_DVD_2[] = u"DVD в стандарте NTSC (США, Канада, Япония)";
constexpr char16_t CAPTION_VW_SAVE_TITLE_1[] = u"СОХРАНИТЬ ВИДЕО";
constexpr char16_t CAPTION_VW_SAVE_TITLE_2[] = u"ВЫБРАТЬ ФОРМАТ";
constexpr char16_t CAPTION_VW_SAVE_TITLE_3[] = u"ВЫБРАТЬ УСТРОЙСТВО";
constexpr char16_t CAPTION_VW_SAVE_TITLE_4[] = u"ВЫБРАТЬ САЙТ";
constexpr char16_t CAPTION_VW_SAVE_TITLE_DVD_1[] = u"ЗАПИСАТЬ DVD";
constexpr char16_t CAPTION_VW_SAVE_TITLE_DVD_2[] = u"СОХРАНИТЬ КАК DVD";
constexpr char16_t CAPTION_VW_SAVE_TITLE_DVD_3[] = u"СОХРАНИТЬ КАК ISO";
constexpr char16_t CAPTION_VW_DVD_SELECT_PATH[] = u"Выберите папку для сохранения DVD:";
constexpr char16_t CAPTION_VW_DVD_OPEN_PATH[] = u"ОТКРЫТЬ ПАПКУ С ФАЙЛАМИ DVD";
constexpr char16_t CAPTION_VW_DVD_OPEN_ISO[] = u"ОТКРЫТЬ ПАПКУ С ФАЙЛОМ ISO";
constexpr char16_t CAPTION_VW_DELETE_BORDERS[] =
    u"Для того, чтобы избежать черных полос по краям видео,\r\nпри сохранении видеофайла используйте те же "
    u"пропорции\r\nэкрана, что и в проекте.";
constexpr char16_t CAPTION_VW_CUTTING_OPEN_PATH[] = u"ОТКРЫТЬ ПАПКУ С ФАЙЛАМИ НАРЕЗКИ";
constexpr char16_t CAPTION_VW_INFO_FORMAT_MP4[] = u"Универсальный формат для любых устройств";
constexpr char16_t CAPTION_VW_INFO_FORMAT_AVI[] = u"Формат для просмотра видео на персональных компьютерах";
constexpr char16_t CAPTION_VW_INFO_FORMAT_MKV[] =
    u"Формат для хранения мультимедийного контента, например, фильмов или ТВ-шоу";
constexpr char16_t CAPTION_VW_INFO_FORMAT_WMV[] =
    u"Формат для просмотра видео в популярных медиапроигрывателях";
constexpr char16_t CAPTION_VW_INFO_FORMAT_MPEG[] = u"Устаревший формат для просмотра видео на телевизорах";
constexpr char16_t CAPTION_VW_INFO_FORMAT_HEVC[] = u"Формат для трансляции видео в реальном времени";
constexpr char16_t CAPTION_VW_INFO_FORMAT_4K[] = u"Формат для просмотра контента на больших экранах";
constexpr char16_t MSG_VW_INF_FILENAME_EMPTY[] = u"Укажите имя файла для сохранения видео.";
constexpr char16_t MSG_VW_INF_PATH_EMPTY[] = u"Укажите путь для сохранения видео.";
constexpr char16_t MSG_VW_QUE_PATH_NOT_EXIST[] = u"Указанного пути не существует, создать папку?";
constexpr char16_t MSG_VW_INF_PATH_NOT_CREATE[] =
    u"Не удалось создать папку по указанному пути. Возможно, путь неверный, или нет прав доступа.";
constexpr char16_t MSG_VW_QUE_REPLACE_FILE[] = u"%s уже существует.\r\nЗаменить?";
constexpr char16_t MSG_VW_ERR_DVD_MODULE_NONE[] =
    u"Не удалось загрузить модуль DVD Author, создание DVD к сожалению невозможно.";
constexpr char16_t MSG_VW_ERR_DVD_ERROR[] = u"Ошибка при сохранении DVD.";
constexpr char16_t MSG_VW_ERR_DVD_BURN_1[] = u"Устройства для записи DVD не найдены.";
constexpr char16_t MSG_VW_ERR_DVD_BURN_2[] = u"Выберите устройство для записи DVD.";
constexpr char16_t MSG_VW_ERR_DVD_BURN_3[] = u"Не удалось выбрать устройство для записи DVD.";
constexpr char16_t MSG_VW_ERR_DVD_BURN_4[] = u"Выбранное устройство не поддерживает запись DVD.";
constexpr char16_t MSG_VW_ERR_DVD_BURN_5[] = u"Диск в устройстве не найден или не поддерживает запись DVD.";
constexpr char16_t MSG_VW_ERR_DVD_NOT_ADD[] = u"Не удалось добавить файлы для записи на DVD.";
constexpr char16_t MSG_VW_ERR_DVD_NOT_REC[] = u"Не удалось начать запись DVD на диск.";
constexpr char16_t MSG_VW_ERR_DVD_BURN[] = u"Не удалось создать DVD.";
constexpr char16_t MSG_VW_QUE_STOP_CONVERT[] = u"Прервать сохранение видео?";
constexpr char16_t MSG_VW_NEED_EMPTY_DISC[] = u"Не удалось записать DVD.\r\nВыбранный DVD диск не пустой.";
constexpr char16_t MSG_VW_INF_NO_CORRECT_PATH[] = u"Укажите путь для сохранения видео.";
constexpr char16_t CAPTION_SAVE_VIDEO[] = u"Plavico - Сохранение видео";
constexpr char16_t CAPTION_SAVE_CUTTING_VIDEO[] = u"Plavico - Нарезка видео";

// Section "VERSION250"
constexpr char16_t MSG_QUERY_CONV_GPU_OFF[] =
    u"Процесс сохранения видео приостановлен из-за ошибки.\r\nВозможно сохранение без использования "
    u"аппаратного ускорения.\r\nВ этом случае процесс займет больше времени.\r\nПродолжить сохранение с "
    u"отключенным аппаратным ускорением?";

// Section "VERSION260"
constexpr char16_t MSG_CHANGE_PROJECT_RATIO[] =
    u"Соотношение сторон добавляемого файла не совпадает с форматом проекта.\r\nИзменить формат проекта?";
constexpr char16_t CAPTION_CHANGE_PROJECT_RATIO_BTN_YES[] = u"Изменить";
constexpr char16_t CAPTION_CHANGE_PROJECT_RATIO_BTN_NO[] = u"Не менять";
constexpr char16_t CAPTION_HINT_REMOVE_PAUSES[] = u"Удалить фрагмент";
constexpr char16_t CAPTION_REMOVING_PAUSES_LBL1[] = u"Выберите исходное видео";
constexpr char16_t CAPTION_REMOVING_PAUSES_LBL2[] = u"Задайте фрагменты пауз";
constexpr char16_t CAPTION_REMOVING_PAUSES_LBL3[] = u"Выберите формат видео";
constexpr char16_t CAPTION_REPLACE_REMOVING_PAUSES[] = u"Заменить в проекте";
constexpr char16_t HINT_REPLACE_REMOVING_PAUSES[] =
    u"Заменить исходное видео в проекте на видеофрагменты без пауз";
constexpr char16_t CAPTION_REMOVING_PAUSES[] = u"Пауза ";
constexpr char16_t CAPTION_REMOVING_PAUSES_FILENAME[] = u"-Без пауз";
constexpr char16_t MSG_WORK_WAS_STOPPED[] = u"Процесс поиска остановлен пользователем.";
constexpr char16_t MSG_ADD_TO_PROJECT_WAS_STOPPED[] =
    u"Процесс добавления в проект был остановлен пользователем.";
constexpr char16_t MSG_CONV_REMOVING_PAUSES_ERROR[] =
    u"Процесс сохранения видео остановлен из-за ошибки:\r\n";
constexpr char16_t MSG_REMOVE_PAUSES_NOT_AUDIO[] =
    u"Для автоматического удаления пауз видео должно быть со звуком.";
constexpr char16_t MSG_REMOVE_PAUSES_NOT_FOUND[] = u"С текущими параметрами поиска пауз не найдено.";
constexpr char16_t MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE[] = u"Нет никакой области видео для сохранения.";
constexpr char16_t MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE[] =
    u"Нельзя перезаписать указанный файл.\r\nЗадайте другое имя файла.";

constexpr const char16_t *MassRenderNames[MassRenderCount] = {
    u"Обычное",
    u"Сложение",
    u"Вычитание",
    u"Деление",
    u"Умножение",
    u"Режим OR",
    u"Режим AND",
    u"Режим XOR",
    u"Максимально светлое",
    u"Минимально темное",
    u"Среднее",
    u"Осветление",
    u"Негатив",
    u"Исключение",
    u"Перекрытие",
    u"Жесткий свет",
    u"Мягкий свет",
    u"Режим XFader",
    u"Осветление основы",
    u"Затемнение основы",
    u"Осветление основы - Инверсия",
    u"Затемнение основы - Инверсия",
    u"Мягкое осветление",
    u"Мягкое затемнение",
    u"Отражение",
    u"Свечение",
    u"Замораживание",
    u"Поглощение",
    u"Субстрактивный",
    u"Интерполяция",
    u"Отпечаток",
    u"Красный",
    u"Зеленый",
    u"Синий",
    u"Цветовой тон",
    u"Насыщенность",
    u"Цветность",
    u"Светимость",
    u"Стерео - черно-белое",
    u"Стерео - цветное",
    u"Стерео - цвет Дюбуа",
    u"Стерео - выравнивание",
    u"Стерео - случайное",
};
} // namespace builtin

} // namespace

QString CAPTION_AUTHOR = QString::fromUtf16(builtin::CAPTION_AUTHOR);
QString CAPTION_VERSION = QString::fromUtf16(builtin::CAPTION_VERSION);
QString CAPTION_FRAME = QString::fromUtf16(builtin::CAPTION_FRAME);
QString CAPTION_NOT_SPLIT = QString::fromUtf16(builtin::CAPTION_NOT_SPLIT);
QString CAPTION_SET_SPLIT_1 = QString::fromUtf16(builtin::CAPTION_SET_SPLIT_1);
QString CAPTION_SET_SPLIT_2 = QString::fromUtf16(builtin::CAPTION_SET_SPLIT_2);
QString CAPTION_FIND_1 = QString::fromUtf16(builtin::CAPTION_FIND_1);
QString CAPTION_FIND_2 = QString::fromUtf16(builtin::CAPTION_FIND_2);
QString CAPTION_FIND_3 = QString::fromUtf16(builtin::CAPTION_FIND_3);
QString CAPTION_USER_GROUP = QString::fromUtf16(builtin::CAPTION_USER_GROUP);
QString CAPTION_GRAYSCALE = QString::fromUtf16(builtin::CAPTION_GRAYSCALE);
QString CAPTION_CLOSE = QString::fromUtf16(builtin::CAPTION_CLOSE);
QString CAPTION_CANCEL = QString::fromUtf16(builtin::CAPTION_CANCEL);
QString CAPTION_FINISH = QString::fromUtf16(builtin::CAPTION_FINISH);
QString CAPTION_NEXT = QString::fromUtf16(builtin::CAPTION_NEXT);
QString CAPTION_NEXT_CONVERT = QString::fromUtf16(builtin::CAPTION_NEXT_CONVERT);
QString CAPTION_ORIGINAL_1 = QString::fromUtf16(builtin::CAPTION_ORIGINAL_1);
QString CAPTION_ORIGINAL_2 = QString::fromUtf16(builtin::CAPTION_ORIGINAL_2);
QString CAPTION_EMPTY = QString::fromUtf16(builtin::CAPTION_EMPTY);
QString CAPTION_NOT_RESULTS = QString::fromUtf16(builtin::CAPTION_NOT_RESULTS);
QString CAPTION_NOT_FIND_1 = QString::fromUtf16(builtin::CAPTION_NOT_FIND_1);
QString CAPTION_NOT_FIND_2 = QString::fromUtf16(builtin::CAPTION_NOT_FIND_2);
QString CAPTION_NOT_FIND_3 = QString::fromUtf16(builtin::CAPTION_NOT_FIND_3);
QString CAPTION_SEC = QString::fromUtf16(builtin::CAPTION_SEC);
QString CAPTION_MIN = QString::fromUtf16(builtin::CAPTION_MIN);
QString CAPTION_KBIT = QString::fromUtf16(builtin::CAPTION_KBIT);
QString CAPTION_KB = QString::fromUtf16(builtin::CAPTION_KB);
QString CAPTION_MB = QString::fromUtf16(builtin::CAPTION_MB);
QString CAPTION_GB = QString::fromUtf16(builtin::CAPTION_GB);
QString CAPTION_ON = QString::fromUtf16(builtin::CAPTION_ON);
QString CAPTION_MONO = QString::fromUtf16(builtin::CAPTION_MONO);
QString CAPTION_STEREO = QString::fromUtf16(builtin::CAPTION_STEREO);
QString CAPTION_SOUND_5_1 = QString::fromUtf16(builtin::CAPTION_SOUND_5_1);
QString CAPTION_TEXT_DEF = QString::fromUtf16(builtin::CAPTION_TEXT_DEF);
QString CAPTION_PLAYER_PLAY = QString::fromUtf16(builtin::CAPTION_PLAYER_PLAY);
QString CAPTION_PLAYER_PAUSE = QString::fromUtf16(builtin::CAPTION_PLAYER_PAUSE);
QString CAPTION_PLAYER_SOUND_OFF = QString::fromUtf16(builtin::CAPTION_PLAYER_SOUND_OFF);
QString CAPTION_PLAYER_SOUND_ON = QString::fromUtf16(builtin::CAPTION_PLAYER_SOUND_ON);
QString CAPTION_FORMAT = QString::fromUtf16(builtin::CAPTION_FORMAT);
QString CAPTION_VIDEO_FILES = QString::fromUtf16(builtin::CAPTION_VIDEO_FILES);
QString CAPTION_DVD_VIDEO = QString::fromUtf16(builtin::CAPTION_DVD_VIDEO);
QString CAPTION_DVD_BONUS_VIDEO = QString::fromUtf16(builtin::CAPTION_DVD_BONUS_VIDEO);
QString CAPTION_DVD_EPIZOD = QString::fromUtf16(builtin::CAPTION_DVD_EPIZOD);
QString CAPTION_NO_MUSIC = QString::fromUtf16(builtin::CAPTION_NO_MUSIC);
QString CAPTION_DVD_TEMPLATE_SAVE = QString::fromUtf16(builtin::CAPTION_DVD_TEMPLATE_SAVE);
QString CAPTION_DVD_TEMPLATE_NAME = QString::fromUtf16(builtin::CAPTION_DVD_TEMPLATE_NAME);
QString CAPTION_STOP_DOWNLOAD = QString::fromUtf16(builtin::CAPTION_STOP_DOWNLOAD);
QString CAPTION_FILENAME = QString::fromUtf16(builtin::CAPTION_FILENAME);
QString CAPTION_DURATION = QString::fromUtf16(builtin::CAPTION_DURATION);
QString CAPTION_FILESIZE = QString::fromUtf16(builtin::CAPTION_FILESIZE);
QString CAPTION_BITRATE_ALL = QString::fromUtf16(builtin::CAPTION_BITRATE_ALL);
QString CAPTION_MEDIA_AUTHOR = QString::fromUtf16(builtin::CAPTION_MEDIA_AUTHOR);
QString CAPTION_MEDIA_ALBUM = QString::fromUtf16(builtin::CAPTION_MEDIA_ALBUM);
QString CAPTION_MEDIA_TITLE = QString::fromUtf16(builtin::CAPTION_MEDIA_TITLE);
QString CAPTION_MEDIA_YEAR = QString::fromUtf16(builtin::CAPTION_MEDIA_YEAR);
QString CAPTION_MEDIA_COPYR = QString::fromUtf16(builtin::CAPTION_MEDIA_COPYR);
QString CAPTION_MEDIA_COMMENT = QString::fromUtf16(builtin::CAPTION_MEDIA_COMMENT);
QString CAPTION_MEDIA_VIDEO_STREAM = QString::fromUtf16(builtin::CAPTION_MEDIA_VIDEO_STREAM);
QString CAPTION_MEDIA_AUDIO_STREAM = QString::fromUtf16(builtin::CAPTION_MEDIA_AUDIO_STREAM);
QString CAPTION_TYPEFILE = QString::fromUtf16(builtin::CAPTION_TYPEFILE);
QString CAPTION_CODEC = QString::fromUtf16(builtin::CAPTION_CODEC);
QString CAPTION_BITRATE = QString::fromUtf16(builtin::CAPTION_BITRATE);
QString CAPTION_FRAME_SIZE = QString::fromUtf16(builtin::CAPTION_FRAME_SIZE);
QString CAPTION_PROPORTION = QString::fromUtf16(builtin::CAPTION_PROPORTION);
QString CAPTION_FPS = QString::fromUtf16(builtin::CAPTION_FPS);
QString CAPTION_FPS_2 = QString::fromUtf16(builtin::CAPTION_FPS_2);
QString CAPTION_LANGUAGE = QString::fromUtf16(builtin::CAPTION_LANGUAGE);
QString CAPTION_AUDIO_MODE = QString::fromUtf16(builtin::CAPTION_AUDIO_MODE);
QString CAPTION_SAMPLERATE = QString::fromUtf16(builtin::CAPTION_SAMPLERATE);
QString CAPTION_OLD_FILM = QString::fromUtf16(builtin::CAPTION_OLD_FILM);
QString CAPTION_NEGATIV = QString::fromUtf16(builtin::CAPTION_NEGATIV);
QString CAPTION_EFF_GRAVUR = QString::fromUtf16(builtin::CAPTION_EFF_GRAVUR);
QString CAPTION_EFF_FLIP_X = QString::fromUtf16(builtin::CAPTION_EFF_FLIP_X);
QString CAPTION_EFF_FLIP_Y = QString::fromUtf16(builtin::CAPTION_EFF_FLIP_Y);
QString CAPTION_EFF_RELEF = QString::fromUtf16(builtin::CAPTION_EFF_RELEF);
QString CAPTION_EFF_PIXEL = QString::fromUtf16(builtin::CAPTION_EFF_PIXEL);
QString CAPTION_EFF_SVETL = QString::fromUtf16(builtin::CAPTION_EFF_SVETL);
QString CAPTION_EFF_DARK = QString::fromUtf16(builtin::CAPTION_EFF_DARK);
QString CAPTION_EFF_JITTER = QString::fromUtf16(builtin::CAPTION_EFF_JITTER);
QString CAPTION_EFF_NOISE = QString::fromUtf16(builtin::CAPTION_EFF_NOISE);
QString CAPTION_EFF_AVATAR = QString::fromUtf16(builtin::CAPTION_EFF_AVATAR);
QString CAPTION_EFF_HUE = QString::fromUtf16(builtin::CAPTION_EFF_HUE);
QString CAPTION_EFF_AUTO_WHITE = QString::fromUtf16(builtin::CAPTION_EFF_AUTO_WHITE);
QString CAPTION_EFF_AUTO_LEVELS = QString::fromUtf16(builtin::CAPTION_EFF_AUTO_LEVELS);
QString CAPTION_ORIG_SIZE = QString::fromUtf16(builtin::CAPTION_ORIG_SIZE);
QString CAPTION_AUTO = QString::fromUtf16(builtin::CAPTION_AUTO);
QString CAPTION_RECENT = QString::fromUtf16(builtin::CAPTION_RECENT);
QString CAPTION_FIND_RESULT = QString::fromUtf16(builtin::CAPTION_FIND_RESULT);
QString CAPTION_SELECT_FOLDER = QString::fromUtf16(builtin::CAPTION_SELECT_FOLDER);
QString CAPTION_FILES = QString::fromUtf16(builtin::CAPTION_FILES);
QString CAPTION_FILES_DIALOG = QString::fromUtf16(builtin::CAPTION_FILES_DIALOG);
QString CAPTION_ALL_IMAGES = QString::fromUtf16(builtin::CAPTION_ALL_IMAGES);
QString CAPTION_ALL_MUSIC = QString::fromUtf16(builtin::CAPTION_ALL_MUSIC);
QString CAPTION_IMAGES_FILES = QString::fromUtf16(builtin::CAPTION_IMAGES_FILES);
QString CAPTION_VIDEO_IMAGES_FILES = QString::fromUtf16(builtin::CAPTION_VIDEO_IMAGES_FILES);
QString CAPTION_ALL_FILES = QString::fromUtf16(builtin::CAPTION_ALL_FILES);
QString CAPTION_NUMBER_CLIP = QString::fromUtf16(builtin::CAPTION_NUMBER_CLIP);
QString CAPTION_COUNT0_CLIP = QString::fromUtf16(builtin::CAPTION_COUNT0_CLIP);
QString CAPTION_PROJECT_DURATION = QString::fromUtf16(builtin::CAPTION_PROJECT_DURATION);
QString CAPTION_WAIT_PROCESSING = QString::fromUtf16(builtin::CAPTION_WAIT_PROCESSING);
QString CAPTION_VC_FILENAME = QString::fromUtf16(builtin::CAPTION_VC_FILENAME);
QString CAPTION_CUTTING_LBL1 = QString::fromUtf16(builtin::CAPTION_CUTTING_LBL1);
QString CAPTION_CUTTING_LBL2 = QString::fromUtf16(builtin::CAPTION_CUTTING_LBL2);
QString CAPTION_CUTTING_LBL3 = QString::fromUtf16(builtin::CAPTION_CUTTING_LBL3);
QString CAPTION_HINT_SOUND_ON = QString::fromUtf16(builtin::CAPTION_HINT_SOUND_ON);
QString CAPTION_HINT_SOUND_OFF = QString::fromUtf16(builtin::CAPTION_HINT_SOUND_OFF);
QString CAPTION_CUTTING = QString::fromUtf16(builtin::CAPTION_CUTTING);
QString CAPTION_HINT_CUTTING_DEL = QString::fromUtf16(builtin::CAPTION_HINT_CUTTING_DEL);
QString CAPTION_CUT_FILENAME = QString::fromUtf16(builtin::CAPTION_CUT_FILENAME);
QString CAPTION_CUT_SAVEDIALOG = QString::fromUtf16(builtin::CAPTION_CUT_SAVEDIALOG);
QString CAPTION_BTN_OPENFLDRFILE = QString::fromUtf16(builtin::CAPTION_BTN_OPENFLDRFILE);
QString CAPTION_LANG_DVD = QString::fromUtf16(builtin::CAPTION_LANG_DVD);
QString CAPTION_LANG_VIDEO = QString::fromUtf16(builtin::CAPTION_LANG_VIDEO);
QString CAPTION_HINT_MPEG = QString::fromUtf16(builtin::CAPTION_HINT_MPEG);
QString CAPTION_HINT_DIVX = QString::fromUtf16(builtin::CAPTION_HINT_DIVX);
QString CAPTION_HINT_XVID = QString::fromUtf16(builtin::CAPTION_HINT_XVID);
QString CAPTION_HINT_H264 = QString::fromUtf16(builtin::CAPTION_HINT_H264);
QString CAPTION_HINT_FORMATS = QString::fromUtf16(builtin::CAPTION_HINT_FORMATS);
QString CAPTION_HINT_DEVICES = QString::fromUtf16(builtin::CAPTION_HINT_DEVICES);
QString CAPTION_HINT_SITES = QString::fromUtf16(builtin::CAPTION_HINT_SITES);
QString CAPTION_HINT_H265 = QString::fromUtf16(builtin::CAPTION_HINT_H265);
QString CAPTION_MSG_ADD_CLIP = QString::fromUtf16(builtin::CAPTION_MSG_ADD_CLIP);
QString CAPTION_OPEN_PLAYER = QString::fromUtf16(builtin::CAPTION_OPEN_PLAYER);
QString CAPTION_OPEN_YOUTUBE = QString::fromUtf16(builtin::CAPTION_OPEN_YOUTUBE);
QString CAPTION_WIZARD_SLIDE = QString::fromUtf16(builtin::CAPTION_WIZARD_SLIDE);
QString CAPTION_WIZARD_TITLE = QString::fromUtf16(builtin::CAPTION_WIZARD_TITLE);
QString CAPTION_EDIT_TITLES = QString::fromUtf16(builtin::CAPTION_EDIT_TITLES);
QString CAPTION_NEWS2_CAPTION = QString::fromUtf16(builtin::CAPTION_NEWS2_CAPTION);
QString CAPTION_NEWS2_CHECKBOX = QString::fromUtf16(builtin::CAPTION_NEWS2_CHECKBOX);
QString CAPTION_NEWS2_CLOSE = QString::fromUtf16(builtin::CAPTION_NEWS2_CLOSE);
QString CAPTION_BUTTON_CONVERT_PAUSE = QString::fromUtf16(builtin::CAPTION_BUTTON_CONVERT_PAUSE);
QString CAPTION_BUTTON_CONVERT_RESUME = QString::fromUtf16(builtin::CAPTION_BUTTON_CONVERT_RESUME);
QString CAPTION_HOUR_ = QString::fromUtf16(builtin::CAPTION_HOUR_);
QString CAPTION_MIN_ = QString::fromUtf16(builtin::CAPTION_MIN_);
QString CAPTION_SEC_ = QString::fromUtf16(builtin::CAPTION_SEC_);
QString CAPTION_SELECT_FOLDER_PRJEXPORT = QString::fromUtf16(builtin::CAPTION_SELECT_FOLDER_PRJEXPORT);
QString CAPTION_WAIT_EXPORT = QString::fromUtf16(builtin::CAPTION_WAIT_EXPORT);
QString CAPTION_REWRITE_FILE = QString::fromUtf16(builtin::CAPTION_REWRITE_FILE);
QString CAPTION_CHROMA_FILENAME = QString::fromUtf16(builtin::CAPTION_CHROMA_FILENAME);
QString CAPTION_START_RECORD = QString::fromUtf16(builtin::CAPTION_START_RECORD);
QString CAPTION_STOP_RECORD = QString::fromUtf16(builtin::CAPTION_STOP_RECORD);
QString CAPTION_NOT_VIDEO_RECORD = QString::fromUtf16(builtin::CAPTION_NOT_VIDEO_RECORD);
QString CAPTION_NOT_AUDIO_RECORD = QString::fromUtf16(builtin::CAPTION_NOT_AUDIO_RECORD);
QString CAPTION_WEB_NOT_FOUND = QString::fromUtf16(builtin::CAPTION_WEB_NOT_FOUND);
QString CAPTION_FORMCROP_VIDEO = QString::fromUtf16(builtin::CAPTION_FORMCROP_VIDEO);
QString CAPTION_FORMCROP_PHOTO = QString::fromUtf16(builtin::CAPTION_FORMCROP_PHOTO);
QString CAPTION_NO_CAMERA = QString::fromUtf16(builtin::CAPTION_NO_CAMERA);
QString CAPTION_START_REMOTE_PROC = QString::fromUtf16(builtin::CAPTION_START_REMOTE_PROC);
QString CAPTION_STOP_REMOTE_PROC = QString::fromUtf16(builtin::CAPTION_STOP_REMOTE_PROC);
QString CAPTION_NEW_RECORD = QString::fromUtf16(builtin::CAPTION_NEW_RECORD);
QString CAPTION_TEXTURE_DLG_ITEM_ALL = QString::fromUtf16(builtin::CAPTION_TEXTURE_DLG_ITEM_ALL);
QString CAPTION_TEXTURE_DLG_ITEM_CLASSIC = QString::fromUtf16(builtin::CAPTION_TEXTURE_DLG_ITEM_CLASSIC);
QString CAPTION_BCSH_EFFECT = QString::fromUtf16(builtin::CAPTION_BCSH_EFFECT);
QString CAPTION_ROTATE_LEFT = QString::fromUtf16(builtin::CAPTION_ROTATE_LEFT);
QString CAPTION_ROTATE_RIGHT = QString::fromUtf16(builtin::CAPTION_ROTATE_RIGHT);
QString CAPTION_ROTATE_180 = QString::fromUtf16(builtin::CAPTION_ROTATE_180);
QString CAPTION_CURVES = QString::fromUtf16(builtin::CAPTION_CURVES);
QString CAPTION_TONING = QString::fromUtf16(builtin::CAPTION_TONING);
QString CAPTION_MASK_EFFECT = QString::fromUtf16(builtin::CAPTION_MASK_EFFECT);
QString CAPTION_LIGHT_EFFECT = QString::fromUtf16(builtin::CAPTION_LIGHT_EFFECT);
QString CAPTION_VIGNETTE = QString::fromUtf16(builtin::CAPTION_VIGNETTE);
QString CAPTION_NOISE_EFFECT = QString::fromUtf16(builtin::CAPTION_NOISE_EFFECT);
QString CAPTION_LEVELS_EFFECT = QString::fromUtf16(builtin::CAPTION_LEVELS_EFFECT);
QString CAPTION_SHAKE_EFFECT = QString::fromUtf16(builtin::CAPTION_SHAKE_EFFECT);
QString CAPTION_VILLUS_EFFECT = QString::fromUtf16(builtin::CAPTION_VILLUS_EFFECT);
QString CAPTION_HLINE_EFFECT = QString::fromUtf16(builtin::CAPTION_HLINE_EFFECT);
QString CAPTION_VLINE_EFFECT = QString::fromUtf16(builtin::CAPTION_VLINE_EFFECT);
QString CAPTION_PLAY_PREVIEW_EFFECT = QString::fromUtf16(builtin::CAPTION_PLAY_PREVIEW_EFFECT);
QString CAPTION_VIDEO_OVERLAY_EFFECT = QString::fromUtf16(builtin::CAPTION_VIDEO_OVERLAY_EFFECT);
QString CAPTION_USER_PRESET_CATEGORY_NAME = QString::fromUtf16(builtin::CAPTION_USER_PRESET_CATEGORY_NAME);
QString CAPTION_CLEAR_MUSIC = QString::fromUtf16(builtin::CAPTION_CLEAR_MUSIC);
QString CAPTION_CLEAR_RECORDS = QString::fromUtf16(builtin::CAPTION_CLEAR_RECORDS);
QString CAPTION_ADD_MUSIC = QString::fromUtf16(builtin::CAPTION_ADD_MUSIC);
QString CAPTION_ADD_RECORD = QString::fromUtf16(builtin::CAPTION_ADD_RECORD);
QString CAPTION_DELETE_MUSIC = QString::fromUtf16(builtin::CAPTION_DELETE_MUSIC);
QString CAPTION_DELETE_RECORD = QString::fromUtf16(builtin::CAPTION_DELETE_RECORD);
QString CAPTION_SOUND_ON = QString::fromUtf16(builtin::CAPTION_SOUND_ON);
QString CAPTION_SOUND_OFF = QString::fromUtf16(builtin::CAPTION_SOUND_OFF);
QString CAPTION_ADD_FILE = QString::fromUtf16(builtin::CAPTION_ADD_FILE);
QString CAPTION_TITLE_SINGLE = QString::fromUtf16(builtin::CAPTION_TITLE_SINGLE);
QString CAPTION_TITLE_COMPLEX = QString::fromUtf16(builtin::CAPTION_TITLE_COMPLEX);
QString CAPTION_RATIO_AUTO = QString::fromUtf16(builtin::CAPTION_RATIO_AUTO);
QString CAPTION_RATIO_OTHER = QString::fromUtf16(builtin::CAPTION_RATIO_OTHER);
QString CAPTION_MUSIC_LIB_MAIN = QString::fromUtf16(builtin::CAPTION_MUSIC_LIB_MAIN);
QString CAPTION_MUSIC_CATEGORY_FIRST_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_FIRST_1);
QString CAPTION_MUSIC_CATEGORY_CATEGORIES_1 =
    QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_CATEGORIES_1);
QString CAPTION_MUSIC_CATEGORY_GENRES_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_GENRES_1);
QString CAPTION_MUSIC_CATEGORY_TEMPO_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_TEMPO_1);
QString CAPTION_MUSIC_CATEGORY_TIME_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_TIME_1);
QString CAPTION_MUSIC_CATEGORY_MOODS_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_MOODS_1);
QString CAPTION_MUSIC_CATEGORY_VOCAL_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_VOCAL_1);
QString CAPTION_MUSIC_CATEGORY_RATING_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_RATING_1);
QString CAPTION_MUSIC_CATEGORY_FIRST_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_FIRST_2);
QString CAPTION_MUSIC_CATEGORY_CATEGORIES_2 =
    QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_CATEGORIES_2);
QString CAPTION_MUSIC_CATEGORY_GENRES_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_GENRES_2);
QString CAPTION_MUSIC_CATEGORY_TEMPO_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_TEMPO_2);
QString CAPTION_MUSIC_CATEGORY_TIME_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_TIME_2);
QString CAPTION_MUSIC_CATEGORY_MOODS_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_MOODS_2);
QString CAPTION_MUSIC_CATEGORY_VOCAL_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_VOCAL_2);
QString CAPTION_MUSIC_CATEGORY_RATING_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_CATEGORY_RATING_2);
QString CAPTION_MUSIC_ALL_TRACKS = QString::fromUtf16(builtin::CAPTION_MUSIC_ALL_TRACKS);
QString CAPTION_MUSIC_FAV_TRACKS = QString::fromUtf16(builtin::CAPTION_MUSIC_FAV_TRACKS);
QString CAPTION_MUSIC_USER_TRACKS = QString::fromUtf16(builtin::CAPTION_MUSIC_USER_TRACKS);
QString CAPTION_MUSIC_SEARCH_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_SEARCH_1);
QString CAPTION_MUSIC_SEARCH_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_SEARCH_2);
QString CAPTION_MUSIC_SEARCH_3 = QString::fromUtf16(builtin::CAPTION_MUSIC_SEARCH_3);
QString CAPTION_MUSIC_DURATION = QString::fromUtf16(builtin::CAPTION_MUSIC_DURATION);
QString CAPTION_MUSIC_EMPTY_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_EMPTY_1);
QString CAPTION_MUSIC_EMPTY_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_EMPTY_2);
QString CAPTION_MUSIC_FILTER_OPEN_DIALOG = QString::fromUtf16(builtin::CAPTION_MUSIC_FILTER_OPEN_DIALOG);
QString CAPTION_MUSIC_FAVORITES_ON = QString::fromUtf16(builtin::CAPTION_MUSIC_FAVORITES_ON);
QString CAPTION_MUSIC_FAVORITES_OFF = QString::fromUtf16(builtin::CAPTION_MUSIC_FAVORITES_OFF);
QString CAPTION_MUSIC_PLAY_HINT_1 = QString::fromUtf16(builtin::CAPTION_MUSIC_PLAY_HINT_1);
QString CAPTION_MUSIC_PLAY_HINT_2 = QString::fromUtf16(builtin::CAPTION_MUSIC_PLAY_HINT_2);
QString CAPTION_PAUSE_REC = QString::fromUtf16(builtin::CAPTION_PAUSE_REC);
QString CAPTION_RESUME_REC = QString::fromUtf16(builtin::CAPTION_RESUME_REC);
QString CAPTION_REC_PLAY = QString::fromUtf16(builtin::CAPTION_REC_PLAY);
QString CAPTION_REC_STOP = QString::fromUtf16(builtin::CAPTION_REC_STOP);
QString CAPTION_DEF_REC_NAME = QString::fromUtf16(builtin::CAPTION_DEF_REC_NAME);
QString CAPTION_ADD_REC_TO_PROJECT = QString::fromUtf16(builtin::CAPTION_ADD_REC_TO_PROJECT);
QString CAPTION_APPLY_ALL_TITLES = QString::fromUtf16(builtin::CAPTION_APPLY_ALL_TITLES);
QString CAPTION_TITLE_HINT = QString::fromUtf16(builtin::CAPTION_TITLE_HINT);
QString CAPTION_TOTAL_TIME = QString::fromUtf16(builtin::CAPTION_TOTAL_TIME);
QString CAPTION_FINISH_TIME = QString::fromUtf16(builtin::CAPTION_FINISH_TIME);
QString CAPTION_CUT_VIDEO_TITLE = QString::fromUtf16(builtin::CAPTION_CUT_VIDEO_TITLE);
QString CAPTION_CUT_PHOTO_TITLE = QString::fromUtf16(builtin::CAPTION_CUT_PHOTO_TITLE);
QString CAPTION_CUT_TITLES_TITLE = QString::fromUtf16(builtin::CAPTION_CUT_TITLES_TITLE);
QString CAPTION_CUT_AUDIO_TITLE = QString::fromUtf16(builtin::CAPTION_CUT_AUDIO_TITLE);
QString CAPTION_VIDEO_CUT_DURATION = QString::fromUtf16(builtin::CAPTION_VIDEO_CUT_DURATION);
QString CAPTION_AUDIO_CUT_DURATION = QString::fromUtf16(builtin::CAPTION_AUDIO_CUT_DURATION);
QString HINT_BUTTON_CONVERT_PAUSE = QString::fromUtf16(builtin::HINT_BUTTON_CONVERT_PAUSE);
QString HINT_BUTTON_CONVERT_RESUME = QString::fromUtf16(builtin::HINT_BUTTON_CONVERT_RESUME);
QString HINT_WINDOW_NORMAL_STATE = QString::fromUtf16(builtin::HINT_WINDOW_NORMAL_STATE);
QString HINT_WINDOW_MAXIMIZE_STATE = QString::fromUtf16(builtin::HINT_WINDOW_MAXIMIZE_STATE);
QString HINT_EFFECT_OPTIONS = QString::fromUtf16(builtin::HINT_EFFECT_OPTIONS);
QString HINT_EFFECT_PREVIEW = QString::fromUtf16(builtin::HINT_EFFECT_PREVIEW);
QString HINT_LAYERS_OFF = QString::fromUtf16(builtin::HINT_LAYERS_OFF);
QString HINT_LAYERS_ON = QString::fromUtf16(builtin::HINT_LAYERS_ON);
QString HINT_TRACK_OFF = QString::fromUtf16(builtin::HINT_TRACK_OFF);
QString HINT_TRACK_ON = QString::fromUtf16(builtin::HINT_TRACK_ON);
QString HINT_PLAYER_FULLSCREEN_ON = QString::fromUtf16(builtin::HINT_PLAYER_FULLSCREEN_ON);
QString HINT_PLAYER_FULLSCREEN_OFF = QString::fromUtf16(builtin::HINT_PLAYER_FULLSCREEN_OFF);
QString HINT_DELETE_SELECTED_VIDEOS = QString::fromUtf16(builtin::HINT_DELETE_SELECTED_VIDEOS);
QString HINT_DELETE_SELECTED_LAYER = QString::fromUtf16(builtin::HINT_DELETE_SELECTED_LAYER);
QString HINT_DELETE_SELECTED_AUDIO = QString::fromUtf16(builtin::HINT_DELETE_SELECTED_AUDIO);
QString HINT_DELETE_SELECTED_TRANSITION = QString::fromUtf16(builtin::HINT_DELETE_SELECTED_TRANSITION);
QString HINT_DELETE_SELECTED_TRANSITIONS = QString::fromUtf16(builtin::HINT_DELETE_SELECTED_TRANSITIONS);
QString HINT_CUT_AUDIO = QString::fromUtf16(builtin::HINT_CUT_AUDIO);
QString MSG_INF_SAVE_FRAME_1 = QString::fromUtf16(builtin::MSG_INF_SAVE_FRAME_1);
QString MSG_INF_SAVE_FRAME_2 = QString::fromUtf16(builtin::MSG_INF_SAVE_FRAME_2);
QString MSG_ERR_SAVE_IMAGE = QString::fromUtf16(builtin::MSG_ERR_SAVE_IMAGE);
QString MSG_ERR_OPEN_DVD_TEMPLATE = QString::fromUtf16(builtin::MSG_ERR_OPEN_DVD_TEMPLATE);
QString MSG_INF_BURN_3 = QString::fromUtf16(builtin::MSG_INF_BURN_3);
QString MSG_INF_FILE_NOT_FOUND = QString::fromUtf16(builtin::MSG_INF_FILE_NOT_FOUND);
QString MSG_ERR_FILE_NOT_READ_1 = QString::fromUtf16(builtin::MSG_ERR_FILE_NOT_READ_1);
QString MSG_ERR_FILE_NOT_READ_2 = QString::fromUtf16(builtin::MSG_ERR_FILE_NOT_READ_2);
QString MSG_ERR_TEMPLATE_WRITE_1 = QString::fromUtf16(builtin::MSG_ERR_TEMPLATE_WRITE_1);
QString MSG_ERR_TEMPLATE_WRITE_2 = QString::fromUtf16(builtin::MSG_ERR_TEMPLATE_WRITE_2);
QString MSG_ERR_TEMPLATE_WRITE_3 = QString::fromUtf16(builtin::MSG_ERR_TEMPLATE_WRITE_3);
QString MSG_QUS_TEMPLATE_REPLACE = QString::fromUtf16(builtin::MSG_QUS_TEMPLATE_REPLACE);
QString MSG_ERR_OPEN_SEL_FILE = QString::fromUtf16(builtin::MSG_ERR_OPEN_SEL_FILE);
QString MSG_ERR_DVD_NOT_FIND = QString::fromUtf16(builtin::MSG_ERR_DVD_NOT_FIND);
QString MSG_NONE_NEW_VERSION = QString::fromUtf16(builtin::MSG_NONE_NEW_VERSION);
QString MSG_INF_INVALID_FRAME_SIZE = QString::fromUtf16(builtin::MSG_INF_INVALID_FRAME_SIZE);
QString MSG_FILE_NOT_FOUND = QString::fromUtf16(builtin::MSG_FILE_NOT_FOUND);
QString MSG_FOUND_DEVICE = QString::fromUtf16(builtin::MSG_FOUND_DEVICE);
QString MSG_FILE_NOT_OPEN = QString::fromUtf16(builtin::MSG_FILE_NOT_OPEN);
QString MSG_ERR_NOT_CHECK_UPDATES = QString::fromUtf16(builtin::MSG_ERR_NOT_CHECK_UPDATES);
QString MSG_INF_NONE_NEW_VERSION = QString::fromUtf16(builtin::MSG_INF_NONE_NEW_VERSION);
QString MSG_ERR_ADD_VIDEO = QString::fromUtf16(builtin::MSG_ERR_ADD_VIDEO);
QString MSG_ERR_ADD_AUDIO = QString::fromUtf16(builtin::MSG_ERR_ADD_AUDIO);
QString MSG_ERR_ADD_PHOTO = QString::fromUtf16(builtin::MSG_ERR_ADD_PHOTO);
QString MSG_ERR_ADD_VIDEO1 = QString::fromUtf16(builtin::MSG_ERR_ADD_VIDEO1);
QString MSG_ERR_ADD_TEXT = QString::fromUtf16(builtin::MSG_ERR_ADD_TEXT);
QString MSG_ERR_OPEN_FILE_AUDIO = QString::fromUtf16(builtin::MSG_ERR_OPEN_FILE_AUDIO);
QString MSG_ERR_OPEN_FILENAME_AUDIO = QString::fromUtf16(builtin::MSG_ERR_OPEN_FILENAME_AUDIO);
QString MSG_ERR_TASK_AUDIO1 = QString::fromUtf16(builtin::MSG_ERR_TASK_AUDIO1);
QString MSG_ERR_TASK_AUDIO2 = QString::fromUtf16(builtin::MSG_ERR_TASK_AUDIO2);
QString MSG_ERR_CUT_SOURCEFORMAT1 = QString::fromUtf16(builtin::MSG_ERR_CUT_SOURCEFORMAT1);
QString MSG_ERR_CUT_SOURCEFORMAT2 = QString::fromUtf16(builtin::MSG_ERR_CUT_SOURCEFORMAT2);
QString MSG_ERR_CROMAKEY1 = QString::fromUtf16(builtin::MSG_ERR_CROMAKEY1);
QString MSG_ERR_CROMAKEY2 = QString::fromUtf16(builtin::MSG_ERR_CROMAKEY2);
QString MSG_DISC_NOT_FOUND = QString::fromUtf16(builtin::MSG_DISC_NOT_FOUND);
QString MSG_QUERY_SAVE_PROJECT = QString::fromUtf16(builtin::MSG_QUERY_SAVE_PROJECT);
QString MSG_END_CONVERT = QString::fromUtf16(builtin::MSG_END_CONVERT);
QString MSG_PROJECT_NEW = QString::fromUtf16(builtin::MSG_PROJECT_NEW);
QString MSG_PROJECT_CHANGE = QString::fromUtf16(builtin::MSG_PROJECT_CHANGE);
QString MSG_EDIT_ERROR = QString::fromUtf16(builtin::MSG_EDIT_ERROR);
QString MSG_STABFILTER_NOVIDEO = QString::fromUtf16(builtin::MSG_STABFILTER_NOVIDEO);
QString MSG_BREAK_CONVERT = QString::fromUtf16(builtin::MSG_BREAK_CONVERT);
QString MSG_ERROR_CONVERT1 = QString::fromUtf16(builtin::MSG_ERROR_CONVERT1);
QString MSG_ERROR_CONVERT2 = QString::fromUtf16(builtin::MSG_ERROR_CONVERT2);
QString MSG_ERROR_CONVERT3 = QString::fromUtf16(builtin::MSG_ERROR_CONVERT3);
QString MSG_ERROR_CONVERT4 = QString::fromUtf16(builtin::MSG_ERROR_CONVERT4);
QString MSG_FILE_NOTFOUND = QString::fromUtf16(builtin::MSG_FILE_NOTFOUND);
QString MSG_FOLDER_NOT_EMPTY = QString::fromUtf16(builtin::MSG_FOLDER_NOT_EMPTY);
QString MSG_ERR_CREATE_PATH_EXPORT = QString::fromUtf16(builtin::MSG_ERR_CREATE_PATH_EXPORT);
QString MSG_OPEN_EXPORT_FOLDER = QString::fromUtf16(builtin::MSG_OPEN_EXPORT_FOLDER);
QString MSG_REWRITE_FILE = QString::fromUtf16(builtin::MSG_REWRITE_FILE);
QString MSG_QUERY_STOP_CAPTURE_WEB = QString::fromUtf16(builtin::MSG_QUERY_STOP_CAPTURE_WEB);
QString MSG_WEBCAM_BUSY = QString::fromUtf16(builtin::MSG_WEBCAM_BUSY);
QString MSG_MODE_NOT_APPLY = QString::fromUtf16(builtin::MSG_MODE_NOT_APPLY);
QString MSG_WEBCAM_DISCONNECTED = QString::fromUtf16(builtin::MSG_WEBCAM_DISCONNECTED);
QString MSG_MIC_DISCONNECTED = QString::fromUtf16(builtin::MSG_MIC_DISCONNECTED);
QString MSG_WEBCAM_REC_START_ERROR = QString::fromUtf16(builtin::MSG_WEBCAM_REC_START_ERROR);
QString MSG_ERR_OPEN_PREVIEW = QString::fromUtf16(builtin::MSG_ERR_OPEN_PREVIEW);
QString MSG_ERR_FILE_SAVE = QString::fromUtf16(builtin::MSG_ERR_FILE_SAVE);
QString MSG_ERR_FILE_SAVE_PRJ = QString::fromUtf16(builtin::MSG_ERR_FILE_SAVE_PRJ);
QString MSG_QUERY_WEB_SAVE = QString::fromUtf16(builtin::MSG_QUERY_WEB_SAVE);
QString MSG_ERR_INVALID_PROPORTION = QString::fromUtf16(builtin::MSG_ERR_INVALID_PROPORTION);
QString MSG_NOT_FOUND_FILE_FOR_DELETE = QString::fromUtf16(builtin::MSG_NOT_FOUND_FILE_FOR_DELETE);
QString MSG_REQUEST_FILE_FOR_DELETE = QString::fromUtf16(builtin::MSG_REQUEST_FILE_FOR_DELETE);
QString MSG_NOT_ENTER_PRESET_NAME = QString::fromUtf16(builtin::MSG_NOT_ENTER_PRESET_NAME);
QString MSG_CLEAR_EFF_LIST = QString::fromUtf16(builtin::MSG_CLEAR_EFF_LIST);
QString MSG_ILLEGAL_CHARS_TEMPLATE = QString::fromUtf16(builtin::MSG_ILLEGAL_CHARS_TEMPLATE);
QString MSG_FOOTAGE_ERR_DOWNLOAD = QString::fromUtf16(builtin::MSG_FOOTAGE_ERR_DOWNLOAD);
QString MSG_PREPARE_PREVIEW = QString::fromUtf16(builtin::MSG_PREPARE_PREVIEW);
QString MSG__VIDEO_EFFECT_EXIST = QString::fromUtf16(builtin::MSG__VIDEO_EFFECT_EXIST);
QString MSG_PROJECT_LOAD = QString::fromUtf16(builtin::MSG_PROJECT_LOAD);
QString MSG_MUSIC_FILE_NOT_DOWNLOAD_1 = QString::fromUtf16(builtin::MSG_MUSIC_FILE_NOT_DOWNLOAD_1);
QString MSG_MUSIC_QUE_DEL_MY_COLLECTION = QString::fromUtf16(builtin::MSG_MUSIC_QUE_DEL_MY_COLLECTION);
QString MSG_ERR_PROC_RECORD = QString::fromUtf16(builtin::MSG_ERR_PROC_RECORD);
QString MSG_CLEAR_VIDEO_LIST = QString::fromUtf16(builtin::MSG_CLEAR_VIDEO_LIST);
QString MSG_QUE_CREATE_BACKUP = QString::fromUtf16(builtin::MSG_QUE_CREATE_BACKUP);
QString MSG_QUE_CREATE_OPEN_BACKUP = QString::fromUtf16(builtin::MSG_QUE_CREATE_OPEN_BACKUP);
QString CaptionDlgWarning = QString::fromUtf16(builtin::CaptionDlgWarning);
QString CaptionDlgError = QString::fromUtf16(builtin::CaptionDlgError);
QString CaptionDlgInformation = QString::fromUtf16(builtin::CaptionDlgInformation);
QString CaptionDlgConfirm = QString::fromUtf16(builtin::CaptionDlgConfirm);
QString CaptionDlgYes = QString::fromUtf16(builtin::CaptionDlgYes);
QString CaptionDlgNo = QString::fromUtf16(builtin::CaptionDlgNo);
QString CaptionDlgOK = QString::fromUtf16(builtin::CaptionDlgOK);
QString CaptionDlgCancel = QString::fromUtf16(builtin::CaptionDlgCancel);
QString CaptionDlgHelp = QString::fromUtf16(builtin::CaptionDlgHelp);
QString CaptionDlgHelpNone = QString::fromUtf16(builtin::CaptionDlgHelpNone);
QString CaptionDlgHelpHelp = QString::fromUtf16(builtin::CaptionDlgHelpHelp);
QString CaptionDlgAbort = QString::fromUtf16(builtin::CaptionDlgAbort);
QString CaptionDlgRetry = QString::fromUtf16(builtin::CaptionDlgRetry);
QString CaptionDlgIgnore = QString::fromUtf16(builtin::CaptionDlgIgnore);
QString CaptionDlgAll = QString::fromUtf16(builtin::CaptionDlgAll);
QString CaptionDlgNoToAll = QString::fromUtf16(builtin::CaptionDlgNoToAll);
QString CaptionDlgYesToAll = QString::fromUtf16(builtin::CaptionDlgYesToAll);
QString CaptionDlgClose = QString::fromUtf16(builtin::CaptionDlgClose);
QString CAPTURE_WEB_STATUS1 = QString::fromUtf16(builtin::CAPTURE_WEB_STATUS1);
QString CAPTURE_WEB_STATUS2 = QString::fromUtf16(builtin::CAPTURE_WEB_STATUS2);
QString CAPTURE_WEB_STATUS3 = QString::fromUtf16(builtin::CAPTURE_WEB_STATUS3);
QString MKV_FILE_MASK = QString::fromUtf16(builtin::MKV_FILE_MASK);
QString FormCuttingHintLabelHint0PhotoCaption =
    QString::fromUtf16(builtin::FormCuttingHintLabelHint0PhotoCaption);
QString FormCuttingHintLabelHint1PhotoCaption =
    QString::fromUtf16(builtin::FormCuttingHintLabelHint1PhotoCaption);
QString FormCuttingHintLabelHint0TitleCaption =
    QString::fromUtf16(builtin::FormCuttingHintLabelHint0TitleCaption);
QString FormCuttingHintLabelHint1TitleCaption =
    QString::fromUtf16(builtin::FormCuttingHintLabelHint1TitleCaption);
QString TimeLineHintAddFrame = QString::fromUtf16(builtin::TimeLineHintAddFrame);
QString TimeLineHintCutLayer = QString::fromUtf16(builtin::TimeLineHintCutLayer);
QString TimeLineHintCutMusic = QString::fromUtf16(builtin::TimeLineHintCutMusic);
QString TimeLineHintEffectDuration = QString::fromUtf16(builtin::TimeLineHintEffectDuration);
QString TimeLineHintForRecords = QString::fromUtf16(builtin::TimeLineHintForRecords);
QString TimeLineHintLayers = QString::fromUtf16(builtin::TimeLineHintLayers);
QString TimeLineHintMusic = QString::fromUtf16(builtin::TimeLineHintMusic);
QString TimeLineHintTimeLineAdd = QString::fromUtf16(builtin::TimeLineHintTimeLineAdd);
QString TimeLineSecText = QString::fromUtf16(builtin::TimeLineSecText);
QString TEXT_DESCRIBE_ERROR = QString::fromUtf16(builtin::TEXT_DESCRIBE_ERROR);
QString PROJECT_FILTER_CAPTION = QString::fromUtf16(builtin::PROJECT_FILTER_CAPTION);
QString CAPTION_WIZARD_PAGE_1 = QString::fromUtf16(builtin::CAPTION_WIZARD_PAGE_1);
QString CAPTION_WIZARD_PAGE_2 = QString::fromUtf16(builtin::CAPTION_WIZARD_PAGE_2);
QString CAPTION_WIZARD_PAGE_3 = QString::fromUtf16(builtin::CAPTION_WIZARD_PAGE_3);
QString CAPTION_WIZARD_PAGE_4 = QString::fromUtf16(builtin::CAPTION_WIZARD_PAGE_4);
QString CAPTION_WIZARD_PAGE_5 = QString::fromUtf16(builtin::CAPTION_WIZARD_PAGE_5);
QString CAPTION_PROJECT_ALL_DURATION = QString::fromUtf16(builtin::CAPTION_PROJECT_ALL_DURATION);
QString CAPTION_MUSIC_ALL_DURATION = QString::fromUtf16(builtin::CAPTION_MUSIC_ALL_DURATION);
QString CAPTION_HINT_MUTE_ON = QString::fromUtf16(builtin::CAPTION_HINT_MUTE_ON);
QString CAPTION_HINT_MUTE_OFF = QString::fromUtf16(builtin::CAPTION_HINT_MUTE_OFF);
QString CAPTION_EDITOR_TITLES = QString::fromUtf16(builtin::CAPTION_EDITOR_TITLES);
QString CAPTION_CASE_TEMPLATE_TITLES = QString::fromUtf16(builtin::CAPTION_CASE_TEMPLATE_TITLES);
QString MSG_ERR_NOT_ADD_MUSIC = QString::fromUtf16(builtin::MSG_ERR_NOT_ADD_MUSIC);
QString MSG_INF_NOT_FOUND_IN_DIR = QString::fromUtf16(builtin::MSG_INF_NOT_FOUND_IN_DIR);
QString MSG_QUE_CLEAR_MUSIC = QString::fromUtf16(builtin::MSG_QUE_CLEAR_MUSIC);
QString MSG_QUE_CLEAR_WIZARD_FILES = QString::fromUtf16(builtin::MSG_QUE_CLEAR_WIZARD_FILES);
QString MSG_ERR_NOT_LOAD_FILE = QString::fromUtf16(builtin::MSG_ERR_NOT_LOAD_FILE);
QString HINT_LAYERS_LINK_OFF = QString::fromUtf16(builtin::HINT_LAYERS_LINK_OFF);
QString HINT_LAYERS_LINK_ON = QString::fromUtf16(builtin::HINT_LAYERS_LINK_ON);
QString HINT_TRACK_LINK_OFF = QString::fromUtf16(builtin::HINT_TRACK_LINK_OFF);
QString HINT_TRACK_LINK_ON = QString::fromUtf16(builtin::HINT_TRACK_LINK_ON);
QString MSG_QUERY_DEL_TITLES = QString::fromUtf16(builtin::MSG_QUERY_DEL_TITLES);
QString CAPTION_HINT_CUT_VIDEO = QString::fromUtf16(builtin::CAPTION_HINT_CUT_VIDEO);
QString CAPTION_HINT_CUT_AUDIO = QString::fromUtf16(builtin::CAPTION_HINT_CUT_AUDIO);
QString NEW_PROJECT_NAME_DEF = QString::fromUtf16(builtin::NEW_PROJECT_NAME_DEF);
QString CAPTION_FRAME_OF = QString::fromUtf16(builtin::CAPTION_FRAME_OF);
QString HINT_FULL_SCREEN = QString::fromUtf16(builtin::HINT_FULL_SCREEN);
QString HINT_WINDOW_SCREEN = QString::fromUtf16(builtin::HINT_WINDOW_SCREEN);
QString CAPTION_RATIO_PROJECT = QString::fromUtf16(builtin::CAPTION_RATIO_PROJECT);
QString MSG_CONV_NOT_FOUND_FILES = QString::fromUtf16(builtin::MSG_CONV_NOT_FOUND_FILES);
QString CAPTION_PANZOOM_SIZE_UP = QString::fromUtf16(builtin::CAPTION_PANZOOM_SIZE_UP);
QString CAPTION_PANZOOM_SIZE_DOWN = QString::fromUtf16(builtin::CAPTION_PANZOOM_SIZE_DOWN);
QString HINT_PANZOOM_VIDEO = QString::fromUtf16(builtin::HINT_PANZOOM_VIDEO);
QString HINT_PANZOOM_PHOTO = QString::fromUtf16(builtin::HINT_PANZOOM_PHOTO);
QString CAPTION_CUT_VIDEO_LAYER = QString::fromUtf16(builtin::CAPTION_CUT_VIDEO_LAYER);
QString HINT_VIDEO_LAYERS_OFF = QString::fromUtf16(builtin::HINT_VIDEO_LAYERS_OFF);
QString HINT_VIDEO_LAYERS_ON = QString::fromUtf16(builtin::HINT_VIDEO_LAYERS_ON);
QString HINT_VIDEO_LAYERS_LINK_OFF = QString::fromUtf16(builtin::HINT_VIDEO_LAYERS_LINK_OFF);
QString HINT_VIDEO_LAYERS_LINK_ON = QString::fromUtf16(builtin::HINT_VIDEO_LAYERS_LINK_ON);
QString TimeLineHintVideoLayers = QString::fromUtf16(builtin::TimeLineHintVideoLayers);
QString HINT_LAYERS_CAPTION = QString::fromUtf16(builtin::HINT_LAYERS_CAPTION);
QString HINT_VIDEO_LAYERS_CAPTION = QString::fromUtf16(builtin::HINT_VIDEO_LAYERS_CAPTION);
QString HINT_SLIDES_CAPTION = QString::fromUtf16(builtin::HINT_SLIDES_CAPTION);
QString HINT_MUSICS_CAPTION = QString::fromUtf16(builtin::HINT_MUSICS_CAPTION);
QString HINT_RECORDS_CAPTION = QString::fromUtf16(builtin::HINT_RECORDS_CAPTION);
QString CAPTION_SOUND_NAME_DEFAULT = QString::fromUtf16(builtin::CAPTION_SOUND_NAME_DEFAULT);
QString MSG_QUERY_DELETE_ALL_TRANSITION = QString::fromUtf16(builtin::MSG_QUERY_DELETE_ALL_TRANSITION);
QString CAPTION_BEVEL = QString::fromUtf16(builtin::CAPTION_BEVEL);
QString CAPTION_LEFT_BEVEL = QString::fromUtf16(builtin::CAPTION_LEFT_BEVEL);
QString CAPTION_MEDIA_FILES = QString::fromUtf16(builtin::CAPTION_MEDIA_FILES);
QString CAPTION_LOAD_PHOTO_ERROR = QString::fromUtf16(builtin::CAPTION_LOAD_PHOTO_ERROR);
QString CAPTION_LOAD_VIDEO_ERROR = QString::fromUtf16(builtin::CAPTION_LOAD_VIDEO_ERROR);
QString BUTTON_BACK_CAPTION = QString::fromUtf16(builtin::BUTTON_BACK_CAPTION);
QString CAPTION_GALLERY_MASKS = QString::fromUtf16(builtin::CAPTION_GALLERY_MASKS);
QString MSG_ADD_FILE_NOT_FOUND = QString::fromUtf16(builtin::MSG_ADD_FILE_NOT_FOUND);
QString MSG_ADD_FILES_NOT_FOUND = QString::fromUtf16(builtin::MSG_ADD_FILES_NOT_FOUND);
QString MSG_SOME_FILES_NOT_FOUND = QString::fromUtf16(builtin::MSG_SOME_FILES_NOT_FOUND);
QString MIC_FOLDER_NAME = QString::fromUtf16(builtin::MIC_FOLDER_NAME);
QString CAPTION_MIC_ON = QString::fromUtf16(builtin::CAPTION_MIC_ON);
QString CAPTION_MIC_OFF = QString::fromUtf16(builtin::CAPTION_MIC_OFF);
QString CAPTION_PLAY_PROJECT_RECORDER = QString::fromUtf16(builtin::CAPTION_PLAY_PROJECT_RECORDER);
QString CAPTION_PLAY_PROJECT_RECORDER_SHORT =
    QString::fromUtf16(builtin::CAPTION_PLAY_PROJECT_RECORDER_SHORT);
QString MSG_EXIT_MIC_RECORDER = QString::fromUtf16(builtin::MSG_EXIT_MIC_RECORDER);
QString MSG_AUDIO_NOT_FOUND_FILE = QString::fromUtf16(builtin::MSG_AUDIO_NOT_FOUND_FILE);
QString MSG_AUDIO_NOT_FOUND_FILES = QString::fromUtf16(builtin::MSG_AUDIO_NOT_FOUND_FILES);
QString CAPTION_WIZARD_POSTCARD = QString::fromUtf16(builtin::CAPTION_WIZARD_POSTCARD);
QString CAPTION_CARD_PROJECT_ALL_DURATION = QString::fromUtf16(builtin::CAPTION_CARD_PROJECT_ALL_DURATION);
QString CAPTION_CARD_MUSIC_ALL_DURATION = QString::fromUtf16(builtin::CAPTION_CARD_MUSIC_ALL_DURATION);
QString MSG_ERR_PROJECT_LOAD = QString::fromUtf16(builtin::MSG_ERR_PROJECT_LOAD);
QString CAPTION_WIZARD_POSTCARD_PAGE_1 = QString::fromUtf16(builtin::CAPTION_WIZARD_POSTCARD_PAGE_1);
QString CAPTION_WIZARD_POSTCARD_PAGE_2 = QString::fromUtf16(builtin::CAPTION_WIZARD_POSTCARD_PAGE_2);
QString CAPTION_WIZARD_POSTCARD_PAGE_3 = QString::fromUtf16(builtin::CAPTION_WIZARD_POSTCARD_PAGE_3);
QString CAPTION_WIZARD_POSTCARD_PAGE_4 = QString::fromUtf16(builtin::CAPTION_WIZARD_POSTCARD_PAGE_4);
QString CAPTION_WIZARD_POSTCARD_PAGE_5 = QString::fromUtf16(builtin::CAPTION_WIZARD_POSTCARD_PAGE_5);
QString MSG_TEMPLATE_LOAD_ERROR = QString::fromUtf16(builtin::MSG_TEMPLATE_LOAD_ERROR);
QString CAPTION_HINT_TEMPLATE = QString::fromUtf16(builtin::CAPTION_HINT_TEMPLATE);
QString MSG_HINT_TEMPLATE = QString::fromUtf16(builtin::MSG_HINT_TEMPLATE);
QString CAPTION_POSTCARD_VIDEO_LOWERCASE = QString::fromUtf16(builtin::CAPTION_POSTCARD_VIDEO_LOWERCASE);
QString CAPTION_POSTCARD_PHOTO_LOWERCASE = QString::fromUtf16(builtin::CAPTION_POSTCARD_PHOTO_LOWERCASE);
QString CAPTION_POSTCARD_VIDEOS_LOWERCASE = QString::fromUtf16(builtin::CAPTION_POSTCARD_VIDEOS_LOWERCASE);
QString CAPTION_POSTCARD_PHOTOS_LOWERCASE = QString::fromUtf16(builtin::CAPTION_POSTCARD_PHOTOS_LOWERCASE);
QString CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE =
    QString::fromUtf16(builtin::CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE);
QString CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE =
    QString::fromUtf16(builtin::CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE);
QString CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE =
    QString::fromUtf16(builtin::CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE);
QString CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE =
    QString::fromUtf16(builtin::CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE);
QString CAPTION_POSTCARD_NEED_VIDEO_PHOTO = QString::fromUtf16(builtin::CAPTION_POSTCARD_NEED_VIDEO_PHOTO);
QString CAPTION_POSTCARD_NEED = QString::fromUtf16(builtin::CAPTION_POSTCARD_NEED);
QString CAPTION_POSTCARD_ADD_VIDEO_PHOTO = QString::fromUtf16(builtin::CAPTION_POSTCARD_ADD_VIDEO_PHOTO);
QString CAPTION_POSTCARD_ADD = QString::fromUtf16(builtin::CAPTION_POSTCARD_ADD);
QString CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO =
    QString::fromUtf16(builtin::CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO);
QString CAPTION_POSTCARD_ADD_MORE = QString::fromUtf16(builtin::CAPTION_POSTCARD_ADD_MORE);
QString CAPTION_VIDEO_PHOTO_ADDED = QString::fromUtf16(builtin::CAPTION_VIDEO_PHOTO_ADDED);
QString CAPTION_PREPARING_DATA = QString::fromUtf16(builtin::CAPTION_PREPARING_DATA);
QString HINT_MIN_VIDEO_DURATION = QString::fromUtf16(builtin::HINT_MIN_VIDEO_DURATION);
QString MSG_INF_POSTCARD_EXIT = QString::fromUtf16(builtin::MSG_INF_POSTCARD_EXIT);
QString MSG_INF_ENOUGH_FILES = QString::fromUtf16(builtin::MSG_INF_ENOUGH_FILES);
QString MSG_INF_EXCESS_COUNT_VIDEOS = QString::fromUtf16(builtin::MSG_INF_EXCESS_COUNT_VIDEOS);
QString MSG_INF_EXCESS_COUNT_PHOTOS = QString::fromUtf16(builtin::MSG_INF_EXCESS_COUNT_PHOTOS);
QString MSG_INF_EXCESS_COUNT_FILES = QString::fromUtf16(builtin::MSG_INF_EXCESS_COUNT_FILES);
QString MSG_INF_CONTINUE = QString::fromUtf16(builtin::MSG_INF_CONTINUE);
QString MSG_POSTCARD_ERR_DOWNLOAD = QString::fromUtf16(builtin::MSG_POSTCARD_ERR_DOWNLOAD);
QString CENSORSHIP_AREA_CAPTION = QString::fromUtf16(builtin::CENSORSHIP_AREA_CAPTION);
QString CENSORSHIP_POINT_CAPTION = QString::fromUtf16(builtin::CENSORSHIP_POINT_CAPTION);
QString CENSORSHIP_AREA_SETTING_CAPTION = QString::fromUtf16(builtin::CENSORSHIP_AREA_SETTING_CAPTION);
QString CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION =
    QString::fromUtf16(builtin::CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION);
QString HINT_CENSOR_PHOTO = QString::fromUtf16(builtin::HINT_CENSOR_PHOTO);
QString HINT_CENSOR_AREAS_HIDE = QString::fromUtf16(builtin::HINT_CENSOR_AREAS_HIDE);
QString HINT_CENSOR_AREAS_SHOW = QString::fromUtf16(builtin::HINT_CENSOR_AREAS_SHOW);
QString HINT_CENSOR_POINTS_HIDE = QString::fromUtf16(builtin::HINT_CENSOR_POINTS_HIDE);
QString HINT_CENSOR_POINTS_SHOW = QString::fromUtf16(builtin::HINT_CENSOR_POINTS_SHOW);
QString HINT_CENSORSHIP_PLAY = QString::fromUtf16(builtin::HINT_CENSORSHIP_PLAY);
QString HINT_CENSORSHIP_PAUSE = QString::fromUtf16(builtin::HINT_CENSORSHIP_PAUSE);
QString MSG_CENSOR_DINSTANCE_TOO_SMALL = QString::fromUtf16(builtin::MSG_CENSOR_DINSTANCE_TOO_SMALL);
QString MSG_QUERY_CENSOR_APPLY = QString::fromUtf16(builtin::MSG_QUERY_CENSOR_APPLY);
QString MSG_CENSOR_AREA_MAX_COUNT = QString::fromUtf16(builtin::MSG_CENSOR_AREA_MAX_COUNT);
QString MSG_ERR_ADD_GIF_MEMORY_OUT = QString::fromUtf16(builtin::MSG_ERR_ADD_GIF_MEMORY_OUT);
QString MSG_CONV_WAS_EXCEPTION = QString::fromUtf16(builtin::MSG_CONV_WAS_EXCEPTION);
QString MSG_CONV_WAS_GPU_EXCEPTION = QString::fromUtf16(builtin::MSG_CONV_WAS_GPU_EXCEPTION);
QString CAPTION_VOLUME_CHANGE_HINT = QString::fromUtf16(builtin::CAPTION_VOLUME_CHANGE_HINT);
QString CAPTION_MSEC_ = QString::fromUtf16(builtin::CAPTION_MSEC_);
QString MSG_ERR_TRACK_UNLINK = QString::fromUtf16(builtin::MSG_ERR_TRACK_UNLINK);
QString MSG_TRACK_UNLINK_STOP = QString::fromUtf16(builtin::MSG_TRACK_UNLINK_STOP);
QString CAPTION_HINT_SOUND_PLUG = QString::fromUtf16(builtin::CAPTION_HINT_SOUND_PLUG);
QString CAPTION_HINT_SOUND_UNPLUG = QString::fromUtf16(builtin::CAPTION_HINT_SOUND_UNPLUG);
QString CAPTION_TRACK_SOUND_ON = QString::fromUtf16(builtin::CAPTION_TRACK_SOUND_ON);
QString CAPTION_TRACK_SOUND_OFF = QString::fromUtf16(builtin::CAPTION_TRACK_SOUND_OFF);
QString MSG_ERROR_GPU_FILTERS = QString::fromUtf16(builtin::MSG_ERROR_GPU_FILTERS);
QString MSG_GL_VERSION_FILTERS = QString::fromUtf16(builtin::MSG_GL_VERSION_FILTERS);
QString CAPTION_VW_MONO = QString::fromUtf16(builtin::CAPTION_VW_MONO);
QString CAPTION_VW_STEREO = QString::fromUtf16(builtin::CAPTION_VW_STEREO);
QString CAPTION_VW_KBIT = QString::fromUtf16(builtin::CAPTION_VW_KBIT);
QString CAPTION_VW_KHZ = QString::fromUtf16(builtin::CAPTION_VW_KHZ);
QString CAPTION_VW_HZ = QString::fromUtf16(builtin::CAPTION_VW_HZ);
QString CAPTION_VW_MB = QString::fromUtf16(builtin::CAPTION_VW_MB);
QString CAPTION_VW_FORMAT_TITLE = QString::fromUtf16(builtin::CAPTION_VW_FORMAT_TITLE);
QString CAPTION_VW_DEVICES_TITLE = QString::fromUtf16(builtin::CAPTION_VW_DEVICES_TITLE);
QString CAPTION_VW_SITES_TITLE = QString::fromUtf16(builtin::CAPTION_VW_SITES_TITLE);
QString CAPTION_VW_SITES_TITLE_FLV = QString::fromUtf16(builtin::CAPTION_VW_SITES_TITLE_FLV);
QString CAPTION_VW_FORMATS_TITLE_1 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_TITLE_1);
QString CAPTION_VW_FORMATS_TITLE_2 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_TITLE_2);
QString CAPTION_VW_FORMATS_TITLE_3 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_TITLE_3);
QString CAPTION_VW_FORMATS_MORE_1 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_MORE_1);
QString CAPTION_VW_FORMATS_MORE_2 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_MORE_2);
QString CAPTION_VW_FORMATS_MORE_3 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_MORE_3);
QString CAPTION_VW_FORMATS_MORE_TITLE_1 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_MORE_TITLE_1);
QString CAPTION_VW_FORMATS_MORE_TITLE_2 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_MORE_TITLE_2);
QString CAPTION_VW_FORMATS_MORE_TITLE_3 = QString::fromUtf16(builtin::CAPTION_VW_FORMATS_MORE_TITLE_3);
QString CAPTION_VW_SELECT_PATH = QString::fromUtf16(builtin::CAPTION_VW_SELECT_PATH);
QString CAPTION_VW_LEFT_TIME = QString::fromUtf16(builtin::CAPTION_VW_LEFT_TIME);
QString CAPTION_VW_RIGHT_TIME = QString::fromUtf16(builtin::CAPTION_VW_RIGHT_TIME);
QString CAPTION_VW_HTML_TITLE = QString::fromUtf16(builtin::CAPTION_VW_HTML_TITLE);
QString CAPTION_VW_OPEN_HTML_CODE = QString::fromUtf16(builtin::CAPTION_VW_OPEN_HTML_CODE);
QString CAPTION_VW_DVD_TITLE = QString::fromUtf16(builtin::CAPTION_VW_DVD_TITLE);
QString CAPTION_VW_DVD_MODE_1 = QString::fromUtf16(builtin::CAPTION_VW_DVD_MODE_1);
QString CAPTION_VW_DVD_MODE_2 = QString::fromUtf16(builtin::CAPTION_VW_DVD_MODE_2);
QString CAPTION_VW_DVD_MODE_3 = QString::fromUtf16(builtin::CAPTION_VW_DVD_MODE_3);
QString CAPTION_VW_MEMO_DVD_1 = QString::fromUtf16(builtin::CAPTION_VW_MEMO_DVD_1);
QString CAPTION_VW_MEMO_DVD_2 = QString::fromUtf16(builtin::CAPTION_VW_MEMO_DVD_2);
QString CAPTION_VW_MEMO_DVD_3 = QString::fromUtf16(builtin::CAPTION_VW_MEMO_DVD_3);
QString CAPTION_VW_DVD_TITLE_MODE_1 = QString::fromUtf16(builtin::CAPTION_VW_DVD_TITLE_MODE_1);
QString CAPTION_VW_DVD_TITLE_MODE_2 = QString::fromUtf16(builtin::CAPTION_VW_DVD_TITLE_MODE_2);
QString CAPTION_VW_DVD_TITLE_MODE_3 = QString::fromUtf16(builtin::CAPTION_VW_DVD_TITLE_MODE_3);
QString CAPTION_VW_ITEM_DVD_1 = QString::fromUtf16(builtin::CAPTION_VW_ITEM_DVD_1);
QString CAPTION_VW_ITEM_DVD_2 = QString::fromUtf16(builtin::CAPTION_VW_ITEM_DVD_2);
QString CAPTION_VW_SAVE_TITLE_1 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_1);
QString CAPTION_VW_SAVE_TITLE_2 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_2);
QString CAPTION_VW_SAVE_TITLE_3 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_3);
QString CAPTION_VW_SAVE_TITLE_4 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_4);
QString CAPTION_VW_SAVE_TITLE_DVD_1 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_DVD_1);
QString CAPTION_VW_SAVE_TITLE_DVD_2 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_DVD_2);
QString CAPTION_VW_SAVE_TITLE_DVD_3 = QString::fromUtf16(builtin::CAPTION_VW_SAVE_TITLE_DVD_3);
QString CAPTION_VW_DVD_SELECT_PATH = QString::fromUtf16(builtin::CAPTION_VW_DVD_SELECT_PATH);
QString CAPTION_VW_DVD_OPEN_PATH = QString::fromUtf16(builtin::CAPTION_VW_DVD_OPEN_PATH);
QString CAPTION_VW_DVD_OPEN_ISO = QString::fromUtf16(builtin::CAPTION_VW_DVD_OPEN_ISO);
QString CAPTION_VW_DELETE_BORDERS = QString::fromUtf16(builtin::CAPTION_VW_DELETE_BORDERS);
QString CAPTION_VW_CUTTING_OPEN_PATH = QString::fromUtf16(builtin::CAPTION_VW_CUTTING_OPEN_PATH);
QString CAPTION_VW_INFO_FORMAT_MP4 = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_MP4);
QString CAPTION_VW_INFO_FORMAT_AVI = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_AVI);
QString CAPTION_VW_INFO_FORMAT_MKV = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_MKV);
QString CAPTION_VW_INFO_FORMAT_WMV = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_WMV);
QString CAPTION_VW_INFO_FORMAT_MPEG = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_MPEG);
QString CAPTION_VW_INFO_FORMAT_HEVC = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_HEVC);
QString CAPTION_VW_INFO_FORMAT_4K = QString::fromUtf16(builtin::CAPTION_VW_INFO_FORMAT_4K);
QString MSG_VW_INF_FILENAME_EMPTY = QString::fromUtf16(builtin::MSG_VW_INF_FILENAME_EMPTY);
QString MSG_VW_INF_PATH_EMPTY = QString::fromUtf16(builtin::MSG_VW_INF_PATH_EMPTY);
QString MSG_VW_QUE_PATH_NOT_EXIST = QString::fromUtf16(builtin::MSG_VW_QUE_PATH_NOT_EXIST);
QString MSG_VW_INF_PATH_NOT_CREATE = QString::fromUtf16(builtin::MSG_VW_INF_PATH_NOT_CREATE);
QString MSG_VW_QUE_REPLACE_FILE = QString::fromUtf16(builtin::MSG_VW_QUE_REPLACE_FILE);
QString MSG_VW_ERR_DVD_MODULE_NONE = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_MODULE_NONE);
QString MSG_VW_ERR_DVD_ERROR = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_ERROR);
QString MSG_VW_ERR_DVD_BURN_1 = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_BURN_1);
QString MSG_VW_ERR_DVD_BURN_2 = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_BURN_2);
QString MSG_VW_ERR_DVD_BURN_3 = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_BURN_3);
QString MSG_VW_ERR_DVD_BURN_4 = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_BURN_4);
QString MSG_VW_ERR_DVD_BURN_5 = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_BURN_5);
QString MSG_VW_ERR_DVD_NOT_ADD = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_NOT_ADD);
QString MSG_VW_ERR_DVD_NOT_REC = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_NOT_REC);
QString MSG_VW_ERR_DVD_BURN = QString::fromUtf16(builtin::MSG_VW_ERR_DVD_BURN);
QString MSG_VW_QUE_STOP_CONVERT = QString::fromUtf16(builtin::MSG_VW_QUE_STOP_CONVERT);
QString MSG_VW_NEED_EMPTY_DISC = QString::fromUtf16(builtin::MSG_VW_NEED_EMPTY_DISC);
QString MSG_VW_INF_NO_CORRECT_PATH = QString::fromUtf16(builtin::MSG_VW_INF_NO_CORRECT_PATH);
QString CAPTION_SAVE_VIDEO = QString::fromUtf16(builtin::CAPTION_SAVE_VIDEO);
QString CAPTION_SAVE_CUTTING_VIDEO = QString::fromUtf16(builtin::CAPTION_SAVE_CUTTING_VIDEO);
QString MSG_QUERY_CONV_GPU_OFF = QString::fromUtf16(builtin::MSG_QUERY_CONV_GPU_OFF);
QString MSG_CHANGE_PROJECT_RATIO = QString::fromUtf16(builtin::MSG_CHANGE_PROJECT_RATIO);
QString CAPTION_CHANGE_PROJECT_RATIO_BTN_YES =
    QString::fromUtf16(builtin::CAPTION_CHANGE_PROJECT_RATIO_BTN_YES);
QString CAPTION_CHANGE_PROJECT_RATIO_BTN_NO =
    QString::fromUtf16(builtin::CAPTION_CHANGE_PROJECT_RATIO_BTN_NO);
QString CAPTION_HINT_REMOVE_PAUSES = QString::fromUtf16(builtin::CAPTION_HINT_REMOVE_PAUSES);
QString CAPTION_REMOVING_PAUSES_LBL1 = QString::fromUtf16(builtin::CAPTION_REMOVING_PAUSES_LBL1);
QString CAPTION_REMOVING_PAUSES_LBL2 = QString::fromUtf16(builtin::CAPTION_REMOVING_PAUSES_LBL2);
QString CAPTION_REMOVING_PAUSES_LBL3 = QString::fromUtf16(builtin::CAPTION_REMOVING_PAUSES_LBL3);
QString CAPTION_REPLACE_REMOVING_PAUSES = QString::fromUtf16(builtin::CAPTION_REPLACE_REMOVING_PAUSES);
QString HINT_REPLACE_REMOVING_PAUSES = QString::fromUtf16(builtin::HINT_REPLACE_REMOVING_PAUSES);
QString CAPTION_REMOVING_PAUSES = QString::fromUtf16(builtin::CAPTION_REMOVING_PAUSES);
QString CAPTION_REMOVING_PAUSES_FILENAME = QString::fromUtf16(builtin::CAPTION_REMOVING_PAUSES_FILENAME);
QString MSG_WORK_WAS_STOPPED = QString::fromUtf16(builtin::MSG_WORK_WAS_STOPPED);
QString MSG_ADD_TO_PROJECT_WAS_STOPPED = QString::fromUtf16(builtin::MSG_ADD_TO_PROJECT_WAS_STOPPED);
QString MSG_CONV_REMOVING_PAUSES_ERROR = QString::fromUtf16(builtin::MSG_CONV_REMOVING_PAUSES_ERROR);
QString MSG_REMOVE_PAUSES_NOT_AUDIO = QString::fromUtf16(builtin::MSG_REMOVE_PAUSES_NOT_AUDIO);
QString MSG_REMOVE_PAUSES_NOT_FOUND = QString::fromUtf16(builtin::MSG_REMOVE_PAUSES_NOT_FOUND);
QString MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE = QString::fromUtf16(builtin::MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE);
QString MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE =
    QString::fromUtf16(builtin::MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE);

std::array<TMassRenderOperation, MassRenderCount> MassRenderOperations = [] {
    std::array<TMassRenderOperation, MassRenderCount> operations;
    for (int32_t i = 0; i < MassRenderCount; ++i)
        operations[size_t(i)] = {QString::fromUtf16(builtin::MassRenderNames[i]), QStringLiteral("1")};
    return operations;
}();

std::array<QString, DeviceGroupCount> DeviceGroupCaptions = {
    QStringLiteral("TV"), QStringLiteral("Consoles"), QStringLiteral("Players"),
    QStringLiteral("Your website"), QStringLiteral("Other")};

namespace
{

const TStringTableEntry Entries[] = {
    {"VERSION935", "CAPTION_AUTHOR", &CAPTION_AUTHOR, builtin::CAPTION_AUTHOR},
    {"VERSION935", "CAPTION_VERSION", &CAPTION_VERSION, builtin::CAPTION_VERSION},
    {"VERSION935", "CAPTION_FRAME", &CAPTION_FRAME, builtin::CAPTION_FRAME},
    {"VERSION935", "CAPTION_NOT_SPLIT", &CAPTION_NOT_SPLIT, builtin::CAPTION_NOT_SPLIT},
    {"VERSION935", "CAPTION_SET_SPLIT_1", &CAPTION_SET_SPLIT_1, builtin::CAPTION_SET_SPLIT_1},
    {"VERSION935", "CAPTION_SET_SPLIT_2", &CAPTION_SET_SPLIT_2, builtin::CAPTION_SET_SPLIT_2},
    {"VERSION935", "CAPTION_FIND_1", &CAPTION_FIND_1, builtin::CAPTION_FIND_1},
    {"VERSION935", "CAPTION_FIND_2", &CAPTION_FIND_2, builtin::CAPTION_FIND_2},
    {"VERSION935", "CAPTION_FIND_3", &CAPTION_FIND_3, builtin::CAPTION_FIND_3},
    {"VERSION935", "CAPTION_USER_GROUP", &CAPTION_USER_GROUP, builtin::CAPTION_USER_GROUP},
    {"VERSION935", "CAPTION_GRAYSCALE", &CAPTION_GRAYSCALE, builtin::CAPTION_GRAYSCALE},
    {"VERSION935", "CAPTION_CLOSE", &CAPTION_CLOSE, builtin::CAPTION_CLOSE},
    {"VERSION935", "CAPTION_CANCEL", &CAPTION_CANCEL, builtin::CAPTION_CANCEL},
    {"VERSION935", "CAPTION_FINISH", &CAPTION_FINISH, builtin::CAPTION_FINISH},
    {"VERSION935", "CAPTION_NEXT", &CAPTION_NEXT, builtin::CAPTION_NEXT},
    {"VERSION935", "CAPTION_NEXT_CONVERT", &CAPTION_NEXT_CONVERT, builtin::CAPTION_NEXT_CONVERT},
    {"VERSION935", "CAPTION_ORIGINAL_1", &CAPTION_ORIGINAL_1, builtin::CAPTION_ORIGINAL_1},
    {"VERSION935", "CAPTION_ORIGINAL_2", &CAPTION_ORIGINAL_2, builtin::CAPTION_ORIGINAL_2},
    {"VERSION935", "CAPTION_EMPTY", &CAPTION_EMPTY, builtin::CAPTION_EMPTY},
    {"VERSION935", "CAPTION_NOT_RESULTS", &CAPTION_NOT_RESULTS, builtin::CAPTION_NOT_RESULTS},
    {"VERSION935", "CAPTION_NOT_FIND_1", &CAPTION_NOT_FIND_1, builtin::CAPTION_NOT_FIND_1},
    {"VERSION935", "CAPTION_NOT_FIND_2", &CAPTION_NOT_FIND_2, builtin::CAPTION_NOT_FIND_2},
    {"VERSION935", "CAPTION_NOT_FIND_3", &CAPTION_NOT_FIND_3, builtin::CAPTION_NOT_FIND_3},
    {"VERSION935", "CAPTION_SEC", &CAPTION_SEC, builtin::CAPTION_SEC},
    {"VERSION935", "CAPTION_MIN", &CAPTION_MIN, builtin::CAPTION_MIN},
    {"VERSION935", "CAPTION_KBIT", &CAPTION_KBIT, builtin::CAPTION_KBIT},
    {"VERSION935", "CAPTION_KB", &CAPTION_KB, builtin::CAPTION_KB},
    {"VERSION935", "CAPTION_MB", &CAPTION_MB, builtin::CAPTION_MB},
    {"VERSION935", "CAPTION_GB", &CAPTION_GB, builtin::CAPTION_GB},
    {"VERSION935", "CAPTION_ON", &CAPTION_ON, builtin::CAPTION_ON},
    {"VERSION935", "CAPTION_MONO", &CAPTION_MONO, builtin::CAPTION_MONO},
    {"VERSION935", "CAPTION_STEREO", &CAPTION_STEREO, builtin::CAPTION_STEREO},
    {"VERSION935", "CAPTION_SOUND_5_1", &CAPTION_SOUND_5_1, builtin::CAPTION_SOUND_5_1},
    {"VERSION935", "CAPTION_TEXT_DEF", &CAPTION_TEXT_DEF, builtin::CAPTION_TEXT_DEF},
    {"VERSION935", "CAPTION_PLAYER_PLAY", &CAPTION_PLAYER_PLAY, builtin::CAPTION_PLAYER_PLAY},
    {"VERSION935", "CAPTION_PLAYER_PAUSE", &CAPTION_PLAYER_PAUSE, builtin::CAPTION_PLAYER_PAUSE},
    {"VERSION935", "CAPTION_PLAYER_SOUND_OFF", &CAPTION_PLAYER_SOUND_OFF, builtin::CAPTION_PLAYER_SOUND_OFF},
    {"VERSION935", "CAPTION_PLAYER_SOUND_ON", &CAPTION_PLAYER_SOUND_ON, builtin::CAPTION_PLAYER_SOUND_ON},
    {"VERSION935", "CAPTION_FORMAT", &CAPTION_FORMAT, builtin::CAPTION_FORMAT},
    {"VERSION935", "CAPTION_VIDEO_FILES", &CAPTION_VIDEO_FILES, builtin::CAPTION_VIDEO_FILES},
    {"VERSION935", "CAPTION_DVD_VIDEO", &CAPTION_DVD_VIDEO, builtin::CAPTION_DVD_VIDEO},
    {"VERSION935", "CAPTION_DVD_BONUS_VIDEO", &CAPTION_DVD_BONUS_VIDEO, builtin::CAPTION_DVD_BONUS_VIDEO},
    {"VERSION935", "CAPTION_DVD_EPIZOD", &CAPTION_DVD_EPIZOD, builtin::CAPTION_DVD_EPIZOD},
    {"VERSION935", "CAPTION_NO_MUSIC", &CAPTION_NO_MUSIC, builtin::CAPTION_NO_MUSIC},
    {"VERSION935", "CAPTION_DVD_TEMPLATE_SAVE", &CAPTION_DVD_TEMPLATE_SAVE,
     builtin::CAPTION_DVD_TEMPLATE_SAVE},
    {"VERSION935", "CAPTION_DVD_TEMPLATE_NAME", &CAPTION_DVD_TEMPLATE_NAME,
     builtin::CAPTION_DVD_TEMPLATE_NAME},
    {"VERSION935", "CAPTION_STOP_DOWNLOAD", &CAPTION_STOP_DOWNLOAD, builtin::CAPTION_STOP_DOWNLOAD},
    {"VERSION935", "CAPTION_FILENAME", &CAPTION_FILENAME, builtin::CAPTION_FILENAME},
    {"VERSION935", "CAPTION_DURATION", &CAPTION_DURATION, builtin::CAPTION_DURATION},
    {"VERSION935", "CAPTION_FILESIZE", &CAPTION_FILESIZE, builtin::CAPTION_FILESIZE},
    {"VERSION935", "CAPTION_BITRATE_ALL", &CAPTION_BITRATE_ALL, builtin::CAPTION_BITRATE_ALL},
    {"VERSION935", "CAPTION_MEDIA_AUTHOR", &CAPTION_MEDIA_AUTHOR, builtin::CAPTION_MEDIA_AUTHOR},
    {"VERSION935", "CAPTION_MEDIA_ALBUM", &CAPTION_MEDIA_ALBUM, builtin::CAPTION_MEDIA_ALBUM},
    {"VERSION935", "CAPTION_MEDIA_TITLE", &CAPTION_MEDIA_TITLE, builtin::CAPTION_MEDIA_TITLE},
    {"VERSION935", "CAPTION_MEDIA_YEAR", &CAPTION_MEDIA_YEAR, builtin::CAPTION_MEDIA_YEAR},
    {"VERSION935", "CAPTION_MEDIA_COPYR", &CAPTION_MEDIA_COPYR, builtin::CAPTION_MEDIA_COPYR},
    {"VERSION935", "CAPTION_MEDIA_COMMENT", &CAPTION_MEDIA_COMMENT, builtin::CAPTION_MEDIA_COMMENT},
    {"VERSION935", "CAPTION_MEDIA_VIDEO_STREAM", &CAPTION_MEDIA_VIDEO_STREAM,
     builtin::CAPTION_MEDIA_VIDEO_STREAM},
    {"VERSION935", "CAPTION_MEDIA_AUDIO_STREAM", &CAPTION_MEDIA_AUDIO_STREAM,
     builtin::CAPTION_MEDIA_AUDIO_STREAM},
    {"VERSION935", "CAPTION_TYPEFILE", &CAPTION_TYPEFILE, builtin::CAPTION_TYPEFILE},
    {"VERSION935", "CAPTION_CODEC", &CAPTION_CODEC, builtin::CAPTION_CODEC},
    {"VERSION935", "CAPTION_BITRATE", &CAPTION_BITRATE, builtin::CAPTION_BITRATE},
    {"VERSION935", "CAPTION_FRAME_SIZE", &CAPTION_FRAME_SIZE, builtin::CAPTION_FRAME_SIZE},
    {"VERSION935", "CAPTION_PROPORTION", &CAPTION_PROPORTION, builtin::CAPTION_PROPORTION},
    {"VERSION935", "CAPTION_FPS", &CAPTION_FPS, builtin::CAPTION_FPS},
    {"VERSION935", "CAPTION_FPS_2", &CAPTION_FPS_2, builtin::CAPTION_FPS_2},
    {"VERSION935", "CAPTION_LANGUAGE", &CAPTION_LANGUAGE, builtin::CAPTION_LANGUAGE},
    {"VERSION935", "CAPTION_AUDIO_MODE", &CAPTION_AUDIO_MODE, builtin::CAPTION_AUDIO_MODE},
    {"VERSION935", "CAPTION_SAMPLERATE", &CAPTION_SAMPLERATE, builtin::CAPTION_SAMPLERATE},
    {"VERSION935", "CAPTION_OLD_FILM", &CAPTION_OLD_FILM, builtin::CAPTION_OLD_FILM},
    {"VERSION935", "CAPTION_NEGATIV", &CAPTION_NEGATIV, builtin::CAPTION_NEGATIV},
    {"VERSION935", "CAPTION_EFF_GRAVUR", &CAPTION_EFF_GRAVUR, builtin::CAPTION_EFF_GRAVUR},
    {"VERSION935", "CAPTION_EFF_FLIP_X", &CAPTION_EFF_FLIP_X, builtin::CAPTION_EFF_FLIP_X},
    {"VERSION935", "CAPTION_EFF_FLIP_Y", &CAPTION_EFF_FLIP_Y, builtin::CAPTION_EFF_FLIP_Y},
    {"VERSION935", "CAPTION_EFF_RELEF", &CAPTION_EFF_RELEF, builtin::CAPTION_EFF_RELEF},
    {"VERSION935", "CAPTION_EFF_PIXEL", &CAPTION_EFF_PIXEL, builtin::CAPTION_EFF_PIXEL},
    {"VERSION935", "CAPTION_EFF_SVETL", &CAPTION_EFF_SVETL, builtin::CAPTION_EFF_SVETL},
    {"VERSION935", "CAPTION_EFF_DARK", &CAPTION_EFF_DARK, builtin::CAPTION_EFF_DARK},
    {"VERSION935", "CAPTION_EFF_JITTER", &CAPTION_EFF_JITTER, builtin::CAPTION_EFF_JITTER},
    {"VERSION935", "CAPTION_EFF_NOISE", &CAPTION_EFF_NOISE, builtin::CAPTION_EFF_NOISE},
    {"VERSION935", "CAPTION_EFF_AVATAR", &CAPTION_EFF_AVATAR, builtin::CAPTION_EFF_AVATAR},
    {"VERSION935", "CAPTION_EFF_HUE", &CAPTION_EFF_HUE, builtin::CAPTION_EFF_HUE},
    {"VERSION935", "CAPTION_EFF_AUTO_WHITE", &CAPTION_EFF_AUTO_WHITE, builtin::CAPTION_EFF_AUTO_WHITE},
    {"VERSION935", "CAPTION_EFF_AUTO_LEVELS", &CAPTION_EFF_AUTO_LEVELS, builtin::CAPTION_EFF_AUTO_LEVELS},
    {"VERSION935", "CAPTION_ORIG_SIZE", &CAPTION_ORIG_SIZE, builtin::CAPTION_ORIG_SIZE},
    {"VERSION935", "CAPTION_AUTO", &CAPTION_AUTO, builtin::CAPTION_AUTO},
    {"VERSION935", "CAPTION_RECENT", &CAPTION_RECENT, builtin::CAPTION_RECENT},
    {"VERSION935", "CAPTION_FIND_RESULT", &CAPTION_FIND_RESULT, builtin::CAPTION_FIND_RESULT},
    {"VERSION935", "CAPTION_SELECT_FOLDER", &CAPTION_SELECT_FOLDER, builtin::CAPTION_SELECT_FOLDER},
    {"VERSION935", "CAPTION_FILES", &CAPTION_FILES, builtin::CAPTION_FILES},
    {"VERSION935", "CAPTION_FILES_DIALOG", &CAPTION_FILES_DIALOG, builtin::CAPTION_FILES_DIALOG},
    {"VERSION935", "CAPTION_ALL_IMAGES", &CAPTION_ALL_IMAGES, builtin::CAPTION_ALL_IMAGES},
    {"VERSION935", "CAPTION_ALL_MUSIC", &CAPTION_ALL_MUSIC, builtin::CAPTION_ALL_MUSIC},
    {"VERSION935", "CAPTION_IMAGES_FILES", &CAPTION_IMAGES_FILES, builtin::CAPTION_IMAGES_FILES},
    {"VERSION935", "CAPTION_VIDEO_IMAGES_FILES", &CAPTION_VIDEO_IMAGES_FILES,
     builtin::CAPTION_VIDEO_IMAGES_FILES},
    {"VERSION935", "CAPTION_ALL_FILES", &CAPTION_ALL_FILES, builtin::CAPTION_ALL_FILES},
    {"VERSION935", "CAPTION_NUMBER_CLIP", &CAPTION_NUMBER_CLIP, builtin::CAPTION_NUMBER_CLIP},
    {"VERSION935", "CAPTION_COUNT0_CLIP", &CAPTION_COUNT0_CLIP, builtin::CAPTION_COUNT0_CLIP},
    {"VERSION935", "CAPTION_PROJECT_DURATION", &CAPTION_PROJECT_DURATION, builtin::CAPTION_PROJECT_DURATION},
    {"VERSION935", "CAPTION_WAIT_PROCESSING", &CAPTION_WAIT_PROCESSING, builtin::CAPTION_WAIT_PROCESSING},
    {"VERSION935", "CAPTION_VC_FILENAME", &CAPTION_VC_FILENAME, builtin::CAPTION_VC_FILENAME},
    {"VERSION935", "CAPTION_CUTTING_LBL1", &CAPTION_CUTTING_LBL1, builtin::CAPTION_CUTTING_LBL1},
    {"VERSION935", "CAPTION_CUTTING_LBL2", &CAPTION_CUTTING_LBL2, builtin::CAPTION_CUTTING_LBL2},
    {"VERSION935", "CAPTION_CUTTING_LBL3", &CAPTION_CUTTING_LBL3, builtin::CAPTION_CUTTING_LBL3},
    {"VERSION935", "CAPTION_HINT_SOUND_ON", &CAPTION_HINT_SOUND_ON, builtin::CAPTION_HINT_SOUND_ON},
    {"VERSION935", "CAPTION_HINT_SOUND_OFF", &CAPTION_HINT_SOUND_OFF, builtin::CAPTION_HINT_SOUND_OFF},
    {"VERSION935", "CAPTION_CUTTING", &CAPTION_CUTTING, builtin::CAPTION_CUTTING},
    {"VERSION935", "CAPTION_HINT_CUTTING_DEL", &CAPTION_HINT_CUTTING_DEL, builtin::CAPTION_HINT_CUTTING_DEL},
    {"VERSION935", "CAPTION_CUT_FILENAME", &CAPTION_CUT_FILENAME, builtin::CAPTION_CUT_FILENAME},
    {"VERSION935", "CAPTION_CUT_SAVEDIALOG", &CAPTION_CUT_SAVEDIALOG, builtin::CAPTION_CUT_SAVEDIALOG},
    {"VERSION935", "CAPTION_BTN_OPENFLDRFILE", &CAPTION_BTN_OPENFLDRFILE, builtin::CAPTION_BTN_OPENFLDRFILE},
    {"VERSION935", "CAPTION_LANG_DVD", &CAPTION_LANG_DVD, builtin::CAPTION_LANG_DVD},
    {"VERSION935", "CAPTION_LANG_VIDEO", &CAPTION_LANG_VIDEO, builtin::CAPTION_LANG_VIDEO},
    {"VERSION935", "CAPTION_HINT_MPEG", &CAPTION_HINT_MPEG, builtin::CAPTION_HINT_MPEG},
    {"VERSION935", "CAPTION_HINT_DIVX", &CAPTION_HINT_DIVX, builtin::CAPTION_HINT_DIVX},
    {"VERSION935", "CAPTION_HINT_XVID", &CAPTION_HINT_XVID, builtin::CAPTION_HINT_XVID},
    {"VERSION935", "CAPTION_HINT_H264", &CAPTION_HINT_H264, builtin::CAPTION_HINT_H264},
    {"VERSION935", "CAPTION_HINT_FORMATS", &CAPTION_HINT_FORMATS, builtin::CAPTION_HINT_FORMATS},
    {"VERSION935", "CAPTION_HINT_DEVICES", &CAPTION_HINT_DEVICES, builtin::CAPTION_HINT_DEVICES},
    {"VERSION935", "CAPTION_HINT_SITES", &CAPTION_HINT_SITES, builtin::CAPTION_HINT_SITES},
    {"VERSION935", "CAPTION_HINT_H265", &CAPTION_HINT_H265, builtin::CAPTION_HINT_H265},
    {"VERSION935", "CAPTION_MSG_ADD_CLIP", &CAPTION_MSG_ADD_CLIP, builtin::CAPTION_MSG_ADD_CLIP},
    {"VERSION935", "CAPTION_OPEN_PLAYER", &CAPTION_OPEN_PLAYER, builtin::CAPTION_OPEN_PLAYER},
    {"VERSION935", "CAPTION_OPEN_YOUTUBE", &CAPTION_OPEN_YOUTUBE, builtin::CAPTION_OPEN_YOUTUBE},
    {"VERSION935", "CAPTION_WIZARD_SLIDE", &CAPTION_WIZARD_SLIDE, builtin::CAPTION_WIZARD_SLIDE},
    {"VERSION935", "CAPTION_WIZARD_TITLE", &CAPTION_WIZARD_TITLE, builtin::CAPTION_WIZARD_TITLE},
    {"VERSION935", "CAPTION_EDIT_TITLES", &CAPTION_EDIT_TITLES, builtin::CAPTION_EDIT_TITLES},
    {"VERSION935", "CAPTION_NEWS2_CAPTION", &CAPTION_NEWS2_CAPTION, builtin::CAPTION_NEWS2_CAPTION},
    {"VERSION935", "CAPTION_NEWS2_CHECKBOX", &CAPTION_NEWS2_CHECKBOX, builtin::CAPTION_NEWS2_CHECKBOX},
    {"VERSION935", "CAPTION_NEWS2_CLOSE", &CAPTION_NEWS2_CLOSE, builtin::CAPTION_NEWS2_CLOSE},
    {"VERSION935", "CAPTION_BUTTON_CONVERT_PAUSE", &CAPTION_BUTTON_CONVERT_PAUSE,
     builtin::CAPTION_BUTTON_CONVERT_PAUSE},
    {"VERSION935", "CAPTION_BUTTON_CONVERT_RESUME", &CAPTION_BUTTON_CONVERT_RESUME,
     builtin::CAPTION_BUTTON_CONVERT_RESUME},
    {"VERSION935", "CAPTION_HOUR_", &CAPTION_HOUR_, builtin::CAPTION_HOUR_},
    {"VERSION935", "CAPTION_MIN_", &CAPTION_MIN_, builtin::CAPTION_MIN_},
    {"VERSION935", "CAPTION_SEC_", &CAPTION_SEC_, builtin::CAPTION_SEC_},
    {"VERSION935", "CAPTION_SELECT_FOLDER_PRJEXPORT", &CAPTION_SELECT_FOLDER_PRJEXPORT,
     builtin::CAPTION_SELECT_FOLDER_PRJEXPORT},
    {"VERSION935", "CAPTION_WAIT_EXPORT", &CAPTION_WAIT_EXPORT, builtin::CAPTION_WAIT_EXPORT},
    {"VERSION935", "CAPTION_REWRITE_FILE", &CAPTION_REWRITE_FILE, builtin::CAPTION_REWRITE_FILE},
    {"VERSION935", "CAPTION_CHROMA_FILENAME", &CAPTION_CHROMA_FILENAME, builtin::CAPTION_CHROMA_FILENAME},
    {"VERSION935", "CAPTION_START_RECORD", &CAPTION_START_RECORD, builtin::CAPTION_START_RECORD},
    {"VERSION935", "CAPTION_STOP_RECORD", &CAPTION_STOP_RECORD, builtin::CAPTION_STOP_RECORD},
    {"VERSION935", "CAPTION_NOT_VIDEO_RECORD", &CAPTION_NOT_VIDEO_RECORD, builtin::CAPTION_NOT_VIDEO_RECORD},
    {"VERSION935", "CAPTION_NOT_AUDIO_RECORD", &CAPTION_NOT_AUDIO_RECORD, builtin::CAPTION_NOT_AUDIO_RECORD},
    {"VERSION935", "CAPTION_WEB_NOT_FOUND", &CAPTION_WEB_NOT_FOUND, builtin::CAPTION_WEB_NOT_FOUND},
    {"VERSION935", "CAPTION_FORMCROP_VIDEO", &CAPTION_FORMCROP_VIDEO, builtin::CAPTION_FORMCROP_VIDEO},
    {"VERSION935", "CAPTION_FORMCROP_PHOTO", &CAPTION_FORMCROP_PHOTO, builtin::CAPTION_FORMCROP_PHOTO},
    {"VERSION935", "CAPTION_NO_CAMERA", &CAPTION_NO_CAMERA, builtin::CAPTION_NO_CAMERA},
    {"VERSION935", "CAPTION_START_REMOTE_PROC", &CAPTION_START_REMOTE_PROC,
     builtin::CAPTION_START_REMOTE_PROC},
    {"VERSION935", "CAPTION_STOP_REMOTE_PROC", &CAPTION_STOP_REMOTE_PROC, builtin::CAPTION_STOP_REMOTE_PROC},
    {"VERSION935", "CAPTION_NEW_RECORD", &CAPTION_NEW_RECORD, builtin::CAPTION_NEW_RECORD},
    {"VERSION935", "CAPTION_TEXTURE_DLG_ITEM_ALL", &CAPTION_TEXTURE_DLG_ITEM_ALL,
     builtin::CAPTION_TEXTURE_DLG_ITEM_ALL},
    {"VERSION935", "CAPTION_TEXTURE_DLG_ITEM_CLASSIC", &CAPTION_TEXTURE_DLG_ITEM_CLASSIC,
     builtin::CAPTION_TEXTURE_DLG_ITEM_CLASSIC},
    {"VERSION935", "CAPTION_BCSH_EFFECT", &CAPTION_BCSH_EFFECT, builtin::CAPTION_BCSH_EFFECT},
    {"VERSION935", "CAPTION_ROTATE_LEFT", &CAPTION_ROTATE_LEFT, builtin::CAPTION_ROTATE_LEFT},
    {"VERSION935", "CAPTION_ROTATE_RIGHT", &CAPTION_ROTATE_RIGHT, builtin::CAPTION_ROTATE_RIGHT},
    {"VERSION935", "CAPTION_ROTATE_180", &CAPTION_ROTATE_180, builtin::CAPTION_ROTATE_180},
    {"VERSION935", "CAPTION_CURVES", &CAPTION_CURVES, builtin::CAPTION_CURVES},
    {"VERSION935", "CAPTION_TONING", &CAPTION_TONING, builtin::CAPTION_TONING},
    {"VERSION935", "CAPTION_MASK_EFFECT", &CAPTION_MASK_EFFECT, builtin::CAPTION_MASK_EFFECT},
    {"VERSION935", "CAPTION_LIGHT_EFFECT", &CAPTION_LIGHT_EFFECT, builtin::CAPTION_LIGHT_EFFECT},
    {"VERSION935", "CAPTION_VIGNETTE", &CAPTION_VIGNETTE, builtin::CAPTION_VIGNETTE},
    {"VERSION935", "CAPTION_NOISE_EFFECT", &CAPTION_NOISE_EFFECT, builtin::CAPTION_NOISE_EFFECT},
    {"VERSION935", "CAPTION_LEVELS_EFFECT", &CAPTION_LEVELS_EFFECT, builtin::CAPTION_LEVELS_EFFECT},
    {"VERSION935", "CAPTION_SHAKE_EFFECT", &CAPTION_SHAKE_EFFECT, builtin::CAPTION_SHAKE_EFFECT},
    {"VERSION935", "CAPTION_VILLUS_EFFECT", &CAPTION_VILLUS_EFFECT, builtin::CAPTION_VILLUS_EFFECT},
    {"VERSION935", "CAPTION_HLINE_EFFECT", &CAPTION_HLINE_EFFECT, builtin::CAPTION_HLINE_EFFECT},
    {"VERSION935", "CAPTION_VLINE_EFFECT", &CAPTION_VLINE_EFFECT, builtin::CAPTION_VLINE_EFFECT},
    {"VERSION935", "CAPTION_PLAY_PREVIEW_EFFECT", &CAPTION_PLAY_PREVIEW_EFFECT,
     builtin::CAPTION_PLAY_PREVIEW_EFFECT},
    {"VERSION935", "CAPTION_VIDEO_OVERLAY_EFFECT", &CAPTION_VIDEO_OVERLAY_EFFECT,
     builtin::CAPTION_VIDEO_OVERLAY_EFFECT},
    {"VERSION935", "CAPTION_USER_PRESET_CATEGORY_NAME", &CAPTION_USER_PRESET_CATEGORY_NAME,
     builtin::CAPTION_USER_PRESET_CATEGORY_NAME},
    {"VERSION935", "CAPTION_CLEAR_MUSIC", &CAPTION_CLEAR_MUSIC, builtin::CAPTION_CLEAR_MUSIC},
    {"VERSION935", "CAPTION_CLEAR_RECORDS", &CAPTION_CLEAR_RECORDS, builtin::CAPTION_CLEAR_RECORDS},
    {"VERSION935", "CAPTION_ADD_MUSIC", &CAPTION_ADD_MUSIC, builtin::CAPTION_ADD_MUSIC},
    {"VERSION935", "CAPTION_ADD_RECORD", &CAPTION_ADD_RECORD, builtin::CAPTION_ADD_RECORD},
    {"VERSION935", "CAPTION_DELETE_MUSIC", &CAPTION_DELETE_MUSIC, builtin::CAPTION_DELETE_MUSIC},
    {"VERSION935", "CAPTION_DELETE_RECORD", &CAPTION_DELETE_RECORD, builtin::CAPTION_DELETE_RECORD},
    {"VERSION935", "CAPTION_SOUND_ON", &CAPTION_SOUND_ON, builtin::CAPTION_SOUND_ON},
    {"VERSION935", "CAPTION_SOUND_OFF", &CAPTION_SOUND_OFF, builtin::CAPTION_SOUND_OFF},
    {"VERSION935", "CAPTION_ADD_FILE", &CAPTION_ADD_FILE, builtin::CAPTION_ADD_FILE},
    {"VERSION935", "CAPTION_TITLE_SINGLE", &CAPTION_TITLE_SINGLE, builtin::CAPTION_TITLE_SINGLE},
    {"VERSION935", "CAPTION_TITLE_COMPLEX", &CAPTION_TITLE_COMPLEX, builtin::CAPTION_TITLE_COMPLEX},
    {"VERSION935", "CAPTION_RATIO_AUTO", &CAPTION_RATIO_AUTO, builtin::CAPTION_RATIO_AUTO},
    {"VERSION935", "CAPTION_RATIO_OTHER", &CAPTION_RATIO_OTHER, builtin::CAPTION_RATIO_OTHER},
    {"VERSION935", "CAPTION_MUSIC_LIB_MAIN", &CAPTION_MUSIC_LIB_MAIN, builtin::CAPTION_MUSIC_LIB_MAIN},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_FIRST_1", &CAPTION_MUSIC_CATEGORY_FIRST_1,
     builtin::CAPTION_MUSIC_CATEGORY_FIRST_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_CATEGORIES_1", &CAPTION_MUSIC_CATEGORY_CATEGORIES_1,
     builtin::CAPTION_MUSIC_CATEGORY_CATEGORIES_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_GENRES_1", &CAPTION_MUSIC_CATEGORY_GENRES_1,
     builtin::CAPTION_MUSIC_CATEGORY_GENRES_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_TEMPO_1", &CAPTION_MUSIC_CATEGORY_TEMPO_1,
     builtin::CAPTION_MUSIC_CATEGORY_TEMPO_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_TIME_1", &CAPTION_MUSIC_CATEGORY_TIME_1,
     builtin::CAPTION_MUSIC_CATEGORY_TIME_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_MOODS_1", &CAPTION_MUSIC_CATEGORY_MOODS_1,
     builtin::CAPTION_MUSIC_CATEGORY_MOODS_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_VOCAL_1", &CAPTION_MUSIC_CATEGORY_VOCAL_1,
     builtin::CAPTION_MUSIC_CATEGORY_VOCAL_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_RATING_1", &CAPTION_MUSIC_CATEGORY_RATING_1,
     builtin::CAPTION_MUSIC_CATEGORY_RATING_1},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_FIRST_2", &CAPTION_MUSIC_CATEGORY_FIRST_2,
     builtin::CAPTION_MUSIC_CATEGORY_FIRST_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_CATEGORIES_2", &CAPTION_MUSIC_CATEGORY_CATEGORIES_2,
     builtin::CAPTION_MUSIC_CATEGORY_CATEGORIES_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_GENRES_2", &CAPTION_MUSIC_CATEGORY_GENRES_2,
     builtin::CAPTION_MUSIC_CATEGORY_GENRES_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_TEMPO_2", &CAPTION_MUSIC_CATEGORY_TEMPO_2,
     builtin::CAPTION_MUSIC_CATEGORY_TEMPO_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_TIME_2", &CAPTION_MUSIC_CATEGORY_TIME_2,
     builtin::CAPTION_MUSIC_CATEGORY_TIME_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_MOODS_2", &CAPTION_MUSIC_CATEGORY_MOODS_2,
     builtin::CAPTION_MUSIC_CATEGORY_MOODS_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_VOCAL_2", &CAPTION_MUSIC_CATEGORY_VOCAL_2,
     builtin::CAPTION_MUSIC_CATEGORY_VOCAL_2},
    {"VERSION935", "CAPTION_MUSIC_CATEGORY_RATING_2", &CAPTION_MUSIC_CATEGORY_RATING_2,
     builtin::CAPTION_MUSIC_CATEGORY_RATING_2},
    {"VERSION935", "CAPTION_MUSIC_ALL_TRACKS", &CAPTION_MUSIC_ALL_TRACKS, builtin::CAPTION_MUSIC_ALL_TRACKS},
    {"VERSION935", "CAPTION_MUSIC_FAV_TRACKS", &CAPTION_MUSIC_FAV_TRACKS, builtin::CAPTION_MUSIC_FAV_TRACKS},
    {"VERSION935", "CAPTION_MUSIC_USER_TRACKS", &CAPTION_MUSIC_USER_TRACKS,
     builtin::CAPTION_MUSIC_USER_TRACKS},
    {"VERSION935", "CAPTION_MUSIC_SEARCH_1", &CAPTION_MUSIC_SEARCH_1, builtin::CAPTION_MUSIC_SEARCH_1},
    {"VERSION935", "CAPTION_MUSIC_SEARCH_2", &CAPTION_MUSIC_SEARCH_2, builtin::CAPTION_MUSIC_SEARCH_2},
    {"VERSION935", "CAPTION_MUSIC_SEARCH_3", &CAPTION_MUSIC_SEARCH_3, builtin::CAPTION_MUSIC_SEARCH_3},
    {"VERSION935", "CAPTION_MUSIC_DURATION", &CAPTION_MUSIC_DURATION, builtin::CAPTION_MUSIC_DURATION},
    {"VERSION935", "CAPTION_MUSIC_EMPTY_1", &CAPTION_MUSIC_EMPTY_1, builtin::CAPTION_MUSIC_EMPTY_1},
    {"VERSION935", "CAPTION_MUSIC_EMPTY_2", &CAPTION_MUSIC_EMPTY_2, builtin::CAPTION_MUSIC_EMPTY_2},
    {"VERSION935", "CAPTION_MUSIC_FILTER_OPEN_DIALOG", &CAPTION_MUSIC_FILTER_OPEN_DIALOG,
     builtin::CAPTION_MUSIC_FILTER_OPEN_DIALOG},
    {"VERSION935", "CAPTION_MUSIC_FAVORITES_ON", &CAPTION_MUSIC_FAVORITES_ON,
     builtin::CAPTION_MUSIC_FAVORITES_ON},
    {"VERSION935", "CAPTION_MUSIC_FAVORITES_OFF", &CAPTION_MUSIC_FAVORITES_OFF,
     builtin::CAPTION_MUSIC_FAVORITES_OFF},
    {"VERSION935", "CAPTION_MUSIC_PLAY_HINT_1", &CAPTION_MUSIC_PLAY_HINT_1,
     builtin::CAPTION_MUSIC_PLAY_HINT_1},
    {"VERSION935", "CAPTION_MUSIC_PLAY_HINT_2", &CAPTION_MUSIC_PLAY_HINT_2,
     builtin::CAPTION_MUSIC_PLAY_HINT_2},
    {"VERSION935", "CAPTION_PAUSE_REC", &CAPTION_PAUSE_REC, builtin::CAPTION_PAUSE_REC},
    {"VERSION935", "CAPTION_RESUME_REC", &CAPTION_RESUME_REC, builtin::CAPTION_RESUME_REC},
    {"VERSION935", "CAPTION_REC_PLAY", &CAPTION_REC_PLAY, builtin::CAPTION_REC_PLAY},
    {"VERSION935", "CAPTION_REC_STOP", &CAPTION_REC_STOP, builtin::CAPTION_REC_STOP},
    {"VERSION935", "CAPTION_DEF_REC_NAME", &CAPTION_DEF_REC_NAME, builtin::CAPTION_DEF_REC_NAME},
    {"VERSION935", "CAPTION_ADD_REC_TO_PROJECT", &CAPTION_ADD_REC_TO_PROJECT,
     builtin::CAPTION_ADD_REC_TO_PROJECT},
    {"VERSION935", "CAPTION_APPLY_ALL_TITLES", &CAPTION_APPLY_ALL_TITLES, builtin::CAPTION_APPLY_ALL_TITLES},
    {"VERSION935", "CAPTION_TITLE_HINT", &CAPTION_TITLE_HINT, builtin::CAPTION_TITLE_HINT},
    {"VERSION935", "CAPTION_TOTAL_TIME", &CAPTION_TOTAL_TIME, builtin::CAPTION_TOTAL_TIME},
    {"VERSION935", "CAPTION_FINISH_TIME", &CAPTION_FINISH_TIME, builtin::CAPTION_FINISH_TIME},
    {"VERSION935", "CAPTION_CUT_VIDEO_TITLE", &CAPTION_CUT_VIDEO_TITLE, builtin::CAPTION_CUT_VIDEO_TITLE},
    {"VERSION935", "CAPTION_CUT_PHOTO_TITLE", &CAPTION_CUT_PHOTO_TITLE, builtin::CAPTION_CUT_PHOTO_TITLE},
    {"VERSION935", "CAPTION_CUT_TITLES_TITLE", &CAPTION_CUT_TITLES_TITLE, builtin::CAPTION_CUT_TITLES_TITLE},
    {"VERSION935", "CAPTION_CUT_AUDIO_TITLE", &CAPTION_CUT_AUDIO_TITLE, builtin::CAPTION_CUT_AUDIO_TITLE},
    {"VERSION935", "CAPTION_VIDEO_CUT_DURATION", &CAPTION_VIDEO_CUT_DURATION,
     builtin::CAPTION_VIDEO_CUT_DURATION},
    {"VERSION935", "CAPTION_AUDIO_CUT_DURATION", &CAPTION_AUDIO_CUT_DURATION,
     builtin::CAPTION_AUDIO_CUT_DURATION},
    {"VERSION935", "HINT_BUTTON_CONVERT_PAUSE", &HINT_BUTTON_CONVERT_PAUSE,
     builtin::HINT_BUTTON_CONVERT_PAUSE},
    {"VERSION935", "HINT_BUTTON_CONVERT_RESUME", &HINT_BUTTON_CONVERT_RESUME,
     builtin::HINT_BUTTON_CONVERT_RESUME},
    {"VERSION935", "HINT_WINDOW_NORMAL_STATE", &HINT_WINDOW_NORMAL_STATE, builtin::HINT_WINDOW_NORMAL_STATE},
    {"VERSION935", "HINT_WINDOW_MAXIMIZE_STATE", &HINT_WINDOW_MAXIMIZE_STATE,
     builtin::HINT_WINDOW_MAXIMIZE_STATE},
    {"VERSION935", "HINT_EFFECT_OPTIONS", &HINT_EFFECT_OPTIONS, builtin::HINT_EFFECT_OPTIONS},
    {"VERSION935", "HINT_EFFECT_PREVIEW", &HINT_EFFECT_PREVIEW, builtin::HINT_EFFECT_PREVIEW},
    {"VERSION935", "HINT_LAYERS_OFF", &HINT_LAYERS_OFF, builtin::HINT_LAYERS_OFF},
    {"VERSION935", "HINT_LAYERS_ON", &HINT_LAYERS_ON, builtin::HINT_LAYERS_ON},
    {"VERSION935", "HINT_TRACK_OFF", &HINT_TRACK_OFF, builtin::HINT_TRACK_OFF},
    {"VERSION935", "HINT_TRACK_ON", &HINT_TRACK_ON, builtin::HINT_TRACK_ON},
    {"VERSION935", "HINT_PLAYER_FULLSCREEN_ON", &HINT_PLAYER_FULLSCREEN_ON,
     builtin::HINT_PLAYER_FULLSCREEN_ON},
    {"VERSION935", "HINT_PLAYER_FULLSCREEN_OFF", &HINT_PLAYER_FULLSCREEN_OFF,
     builtin::HINT_PLAYER_FULLSCREEN_OFF},
    {"VERSION935", "HINT_DELETE_SELECTED_VIDEOS", &HINT_DELETE_SELECTED_VIDEOS,
     builtin::HINT_DELETE_SELECTED_VIDEOS},
    {"VERSION935", "HINT_DELETE_SELECTED_LAYER", &HINT_DELETE_SELECTED_LAYER,
     builtin::HINT_DELETE_SELECTED_LAYER},
    {"VERSION935", "HINT_DELETE_SELECTED_AUDIO", &HINT_DELETE_SELECTED_AUDIO,
     builtin::HINT_DELETE_SELECTED_AUDIO},
    {"VERSION935", "HINT_DELETE_SELECTED_TRANSITION", &HINT_DELETE_SELECTED_TRANSITION,
     builtin::HINT_DELETE_SELECTED_TRANSITION},
    {"VERSION935", "HINT_DELETE_SELECTED_TRANSITIONS", &HINT_DELETE_SELECTED_TRANSITIONS,
     builtin::HINT_DELETE_SELECTED_TRANSITIONS},
    {"VERSION935", "HINT_CUT_AUDIO", &HINT_CUT_AUDIO, builtin::HINT_CUT_AUDIO},
    {"VERSION935", "MSG_INF_SAVE_FRAME_1", &MSG_INF_SAVE_FRAME_1, builtin::MSG_INF_SAVE_FRAME_1},
    {"VERSION935", "MSG_INF_SAVE_FRAME_2", &MSG_INF_SAVE_FRAME_2, builtin::MSG_INF_SAVE_FRAME_2},
    {"VERSION935", "MSG_ERR_SAVE_IMAGE", &MSG_ERR_SAVE_IMAGE, builtin::MSG_ERR_SAVE_IMAGE},
    {"VERSION935", "MSG_ERR_OPEN_DVD_TEMPLATE", &MSG_ERR_OPEN_DVD_TEMPLATE,
     builtin::MSG_ERR_OPEN_DVD_TEMPLATE},
    {"VERSION935", "MSG_INF_BURN_3", &MSG_INF_BURN_3, builtin::MSG_INF_BURN_3},
    {"VERSION935", "MSG_INF_FILE_NOT_FOUND", &MSG_INF_FILE_NOT_FOUND, builtin::MSG_INF_FILE_NOT_FOUND},
    {"VERSION935", "MSG_ERR_FILE_NOT_READ_1", &MSG_ERR_FILE_NOT_READ_1, builtin::MSG_ERR_FILE_NOT_READ_1},
    {"VERSION935", "MSG_ERR_FILE_NOT_READ_2", &MSG_ERR_FILE_NOT_READ_2, builtin::MSG_ERR_FILE_NOT_READ_2},
    {"VERSION935", "MSG_ERR_TEMPLATE_WRITE_1", &MSG_ERR_TEMPLATE_WRITE_1, builtin::MSG_ERR_TEMPLATE_WRITE_1},
    {"VERSION935", "MSG_ERR_TEMPLATE_WRITE_2", &MSG_ERR_TEMPLATE_WRITE_2, builtin::MSG_ERR_TEMPLATE_WRITE_2},
    {"VERSION935", "MSG_ERR_TEMPLATE_WRITE_3", &MSG_ERR_TEMPLATE_WRITE_3, builtin::MSG_ERR_TEMPLATE_WRITE_3},
    {"VERSION935", "MSG_QUS_TEMPLATE_REPLACE", &MSG_QUS_TEMPLATE_REPLACE, builtin::MSG_QUS_TEMPLATE_REPLACE},
    {"VERSION935", "MSG_ERR_OPEN_SEL_FILE", &MSG_ERR_OPEN_SEL_FILE, builtin::MSG_ERR_OPEN_SEL_FILE},
    {"VERSION935", "MSG_ERR_DVD_NOT_FIND", &MSG_ERR_DVD_NOT_FIND, builtin::MSG_ERR_DVD_NOT_FIND},
    {"VERSION935", "MSG_NONE_NEW_VERSION", &MSG_NONE_NEW_VERSION, builtin::MSG_NONE_NEW_VERSION},
    {"VERSION935", "MSG_INF_INVALID_FRAME_SIZE", &MSG_INF_INVALID_FRAME_SIZE,
     builtin::MSG_INF_INVALID_FRAME_SIZE},
    {"VERSION935", "MSG_FILE_NOT_FOUND", &MSG_FILE_NOT_FOUND, builtin::MSG_FILE_NOT_FOUND},
    {"VERSION935", "MSG_FOUND_DEVICE", &MSG_FOUND_DEVICE, builtin::MSG_FOUND_DEVICE},
    {"VERSION935", "MSG_FILE_NOT_OPEN", &MSG_FILE_NOT_OPEN, builtin::MSG_FILE_NOT_OPEN},
    {"VERSION935", "MSG_ERR_NOT_CHECK_UPDATES", &MSG_ERR_NOT_CHECK_UPDATES,
     builtin::MSG_ERR_NOT_CHECK_UPDATES},
    {"VERSION935", "MSG_INF_NONE_NEW_VERSION", &MSG_INF_NONE_NEW_VERSION, builtin::MSG_INF_NONE_NEW_VERSION},
    {"VERSION935", "MSG_ERR_ADD_VIDEO", &MSG_ERR_ADD_VIDEO, builtin::MSG_ERR_ADD_VIDEO},
    {"VERSION935", "MSG_ERR_ADD_AUDIO", &MSG_ERR_ADD_AUDIO, builtin::MSG_ERR_ADD_AUDIO},
    {"VERSION935", "MSG_ERR_ADD_PHOTO", &MSG_ERR_ADD_PHOTO, builtin::MSG_ERR_ADD_PHOTO},
    {"VERSION935", "MSG_ERR_ADD_VIDEO1", &MSG_ERR_ADD_VIDEO1, builtin::MSG_ERR_ADD_VIDEO1},
    {"VERSION935", "MSG_ERR_ADD_TEXT", &MSG_ERR_ADD_TEXT, builtin::MSG_ERR_ADD_TEXT},
    {"VERSION935", "MSG_ERR_OPEN_FILE_AUDIO", &MSG_ERR_OPEN_FILE_AUDIO, builtin::MSG_ERR_OPEN_FILE_AUDIO},
    {"VERSION935", "MSG_ERR_OPEN_FILENAME_AUDIO", &MSG_ERR_OPEN_FILENAME_AUDIO,
     builtin::MSG_ERR_OPEN_FILENAME_AUDIO},
    {"VERSION935", "MSG_ERR_TASK_AUDIO1", &MSG_ERR_TASK_AUDIO1, builtin::MSG_ERR_TASK_AUDIO1},
    {"VERSION935", "MSG_ERR_TASK_AUDIO2", &MSG_ERR_TASK_AUDIO2, builtin::MSG_ERR_TASK_AUDIO2},
    {"VERSION935", "MSG_ERR_CUT_SOURCEFORMAT1", &MSG_ERR_CUT_SOURCEFORMAT1,
     builtin::MSG_ERR_CUT_SOURCEFORMAT1},
    {"VERSION935", "MSG_ERR_CUT_SOURCEFORMAT2", &MSG_ERR_CUT_SOURCEFORMAT2,
     builtin::MSG_ERR_CUT_SOURCEFORMAT2},
    {"VERSION935", "MSG_ERR_CROMAKEY1", &MSG_ERR_CROMAKEY1, builtin::MSG_ERR_CROMAKEY1},
    {"VERSION935", "MSG_ERR_CROMAKEY2", &MSG_ERR_CROMAKEY2, builtin::MSG_ERR_CROMAKEY2},
    {"VERSION935", "MSG_DISC_NOT_FOUND", &MSG_DISC_NOT_FOUND, builtin::MSG_DISC_NOT_FOUND},
    {"VERSION935", "MSG_QUERY_SAVE_PROJECT", &MSG_QUERY_SAVE_PROJECT, builtin::MSG_QUERY_SAVE_PROJECT},
    {"VERSION935", "MSG_END_CONVERT", &MSG_END_CONVERT, builtin::MSG_END_CONVERT},
    {"VERSION935", "MSG_PROJECT_NEW", &MSG_PROJECT_NEW, builtin::MSG_PROJECT_NEW},
    {"VERSION935", "MSG_PROJECT_CHANGE", &MSG_PROJECT_CHANGE, builtin::MSG_PROJECT_CHANGE},
    {"VERSION935", "MSG_EDIT_ERROR", &MSG_EDIT_ERROR, builtin::MSG_EDIT_ERROR},
    {"VERSION935", "MSG_STABFILTER_NOVIDEO", &MSG_STABFILTER_NOVIDEO, builtin::MSG_STABFILTER_NOVIDEO},
    {"VERSION935", "MSG_BREAK_CONVERT", &MSG_BREAK_CONVERT, builtin::MSG_BREAK_CONVERT},
    {"VERSION935", "MSG_ERROR_CONVERT1", &MSG_ERROR_CONVERT1, builtin::MSG_ERROR_CONVERT1},
    {"VERSION935", "MSG_ERROR_CONVERT2", &MSG_ERROR_CONVERT2, builtin::MSG_ERROR_CONVERT2},
    {"VERSION935", "MSG_ERROR_CONVERT3", &MSG_ERROR_CONVERT3, builtin::MSG_ERROR_CONVERT3},
    {"VERSION935", "MSG_ERROR_CONVERT4", &MSG_ERROR_CONVERT4, builtin::MSG_ERROR_CONVERT4},
    {"VERSION935", "MSG_FILE_NOTFOUND", &MSG_FILE_NOTFOUND, builtin::MSG_FILE_NOTFOUND},
    {"VERSION935", "MSG_FOLDER_NOT_EMPTY", &MSG_FOLDER_NOT_EMPTY, builtin::MSG_FOLDER_NOT_EMPTY},
    {"VERSION935", "MSG_ERR_CREATE_PATH_EXPORT", &MSG_ERR_CREATE_PATH_EXPORT,
     builtin::MSG_ERR_CREATE_PATH_EXPORT},
    {"VERSION935", "MSG_OPEN_EXPORT_FOLDER", &MSG_OPEN_EXPORT_FOLDER, builtin::MSG_OPEN_EXPORT_FOLDER},
    {"VERSION935", "MSG_REWRITE_FILE", &MSG_REWRITE_FILE, builtin::MSG_REWRITE_FILE},
    {"VERSION935", "MSG_QUERY_STOP_CAPTURE_WEB", &MSG_QUERY_STOP_CAPTURE_WEB,
     builtin::MSG_QUERY_STOP_CAPTURE_WEB},
    {"VERSION935", "MSG_WEBCAM_BUSY", &MSG_WEBCAM_BUSY, builtin::MSG_WEBCAM_BUSY},
    {"VERSION935", "MSG_MODE_NOT_APPLY", &MSG_MODE_NOT_APPLY, builtin::MSG_MODE_NOT_APPLY},
    {"VERSION935", "MSG_WEBCAM_DISCONNECTED", &MSG_WEBCAM_DISCONNECTED, builtin::MSG_WEBCAM_DISCONNECTED},
    {"VERSION935", "MSG_MIC_DISCONNECTED", &MSG_MIC_DISCONNECTED, builtin::MSG_MIC_DISCONNECTED},
    {"VERSION935", "MSG_WEBCAM_REC_START_ERROR", &MSG_WEBCAM_REC_START_ERROR,
     builtin::MSG_WEBCAM_REC_START_ERROR},
    {"VERSION935", "MSG_ERR_OPEN_PREVIEW", &MSG_ERR_OPEN_PREVIEW, builtin::MSG_ERR_OPEN_PREVIEW},
    {"VERSION935", "MSG_ERR_FILE_SAVE", &MSG_ERR_FILE_SAVE, builtin::MSG_ERR_FILE_SAVE},
    {"VERSION935", "MSG_ERR_FILE_SAVE_PRJ", &MSG_ERR_FILE_SAVE_PRJ, builtin::MSG_ERR_FILE_SAVE_PRJ},
    {"VERSION935", "MSG_QUERY_WEB_SAVE", &MSG_QUERY_WEB_SAVE, builtin::MSG_QUERY_WEB_SAVE},
    {"VERSION935", "MSG_ERR_INVALID_PROPORTION", &MSG_ERR_INVALID_PROPORTION,
     builtin::MSG_ERR_INVALID_PROPORTION},
    {"VERSION935", "MSG_NOT_FOUND_FILE_FOR_DELETE", &MSG_NOT_FOUND_FILE_FOR_DELETE,
     builtin::MSG_NOT_FOUND_FILE_FOR_DELETE},
    {"VERSION935", "MSG_REQUEST_FILE_FOR_DELETE", &MSG_REQUEST_FILE_FOR_DELETE,
     builtin::MSG_REQUEST_FILE_FOR_DELETE},
    {"VERSION935", "MSG_NOT_ENTER_PRESET_NAME", &MSG_NOT_ENTER_PRESET_NAME,
     builtin::MSG_NOT_ENTER_PRESET_NAME},
    {"VERSION935", "MSG_CLEAR_EFF_LIST", &MSG_CLEAR_EFF_LIST, builtin::MSG_CLEAR_EFF_LIST},
    {"VERSION935", "MSG_ILLEGAL_CHARS_TEMPLATE", &MSG_ILLEGAL_CHARS_TEMPLATE,
     builtin::MSG_ILLEGAL_CHARS_TEMPLATE},
    {"VERSION935", "MSG_FOOTAGE_ERR_DOWNLOAD", &MSG_FOOTAGE_ERR_DOWNLOAD, builtin::MSG_FOOTAGE_ERR_DOWNLOAD},
    {"VERSION935", "MSG_PREPARE_PREVIEW", &MSG_PREPARE_PREVIEW, builtin::MSG_PREPARE_PREVIEW},
    {"VERSION935", "MSG__VIDEO_EFFECT_EXIST", &MSG__VIDEO_EFFECT_EXIST, builtin::MSG__VIDEO_EFFECT_EXIST},
    {"VERSION935", "MSG_PROJECT_LOAD", &MSG_PROJECT_LOAD, builtin::MSG_PROJECT_LOAD},
    {"VERSION935", "MSG_MUSIC_FILE_NOT_DOWNLOAD_1", &MSG_MUSIC_FILE_NOT_DOWNLOAD_1,
     builtin::MSG_MUSIC_FILE_NOT_DOWNLOAD_1},
    {"VERSION935", "MSG_MUSIC_QUE_DEL_MY_COLLECTION", &MSG_MUSIC_QUE_DEL_MY_COLLECTION,
     builtin::MSG_MUSIC_QUE_DEL_MY_COLLECTION},
    {"VERSION935", "MSG_ERR_PROC_RECORD", &MSG_ERR_PROC_RECORD, builtin::MSG_ERR_PROC_RECORD},
    {"VERSION935", "MSG_CLEAR_VIDEO_LIST", &MSG_CLEAR_VIDEO_LIST, builtin::MSG_CLEAR_VIDEO_LIST},
    {"VERSION935", "MSG_QUE_CREATE_BACKUP", &MSG_QUE_CREATE_BACKUP, builtin::MSG_QUE_CREATE_BACKUP},
    {"VERSION935", "MSG_QUE_CREATE_OPEN_BACKUP", &MSG_QUE_CREATE_OPEN_BACKUP,
     builtin::MSG_QUE_CREATE_OPEN_BACKUP},
    {"VERSION935", "CaptionDlgWarning", &CaptionDlgWarning, builtin::CaptionDlgWarning},
    {"VERSION935", "CaptionDlgError", &CaptionDlgError, builtin::CaptionDlgError},
    {"VERSION935", "CaptionDlgInformation", &CaptionDlgInformation, builtin::CaptionDlgInformation},
    {"VERSION935", "CaptionDlgConfirm", &CaptionDlgConfirm, builtin::CaptionDlgConfirm},
    {"VERSION935", "CaptionDlgYes", &CaptionDlgYes, builtin::CaptionDlgYes},
    {"VERSION935", "CaptionDlgNo", &CaptionDlgNo, builtin::CaptionDlgNo},
    {"VERSION935", "CaptionDlgOK", &CaptionDlgOK, builtin::CaptionDlgOK},
    {"VERSION935", "CaptionDlgCancel", &CaptionDlgCancel, builtin::CaptionDlgCancel},
    {"VERSION935", "CaptionDlgHelp", &CaptionDlgHelp, builtin::CaptionDlgHelp},
    {"VERSION935", "CaptionDlgHelpNone", &CaptionDlgHelpNone, builtin::CaptionDlgHelpNone},
    {"VERSION935", "CaptionDlgHelpHelp", &CaptionDlgHelpHelp, builtin::CaptionDlgHelpHelp},
    {"VERSION935", "CaptionDlgAbort", &CaptionDlgAbort, builtin::CaptionDlgAbort},
    {"VERSION935", "CaptionDlgRetry", &CaptionDlgRetry, builtin::CaptionDlgRetry},
    {"VERSION935", "CaptionDlgIgnore", &CaptionDlgIgnore, builtin::CaptionDlgIgnore},
    {"VERSION935", "CaptionDlgAll", &CaptionDlgAll, builtin::CaptionDlgAll},
    {"VERSION935", "CaptionDlgNoToAll", &CaptionDlgNoToAll, builtin::CaptionDlgNoToAll},
    {"VERSION935", "CaptionDlgYesToAll", &CaptionDlgYesToAll, builtin::CaptionDlgYesToAll},
    {"VERSION935", "CaptionDlgClose", &CaptionDlgClose, builtin::CaptionDlgClose},
    {"VERSION935", "CAPTURE_WEB_STATUS1", &CAPTURE_WEB_STATUS1, builtin::CAPTURE_WEB_STATUS1},
    {"VERSION935", "CAPTURE_WEB_STATUS2", &CAPTURE_WEB_STATUS2, builtin::CAPTURE_WEB_STATUS2},
    {"VERSION935", "CAPTURE_WEB_STATUS3", &CAPTURE_WEB_STATUS3, builtin::CAPTURE_WEB_STATUS3},
    {"VERSION935", "MKV_FILE_MASK", &MKV_FILE_MASK, builtin::MKV_FILE_MASK},
    {"VERSION935", "FormCuttingHintLabelHint0PhotoCaption", &FormCuttingHintLabelHint0PhotoCaption,
     builtin::FormCuttingHintLabelHint0PhotoCaption},
    {"VERSION935", "FormCuttingHintLabelHint1PhotoCaption", &FormCuttingHintLabelHint1PhotoCaption,
     builtin::FormCuttingHintLabelHint1PhotoCaption},
    {"VERSION935", "FormCuttingHintLabelHint0TitleCaption", &FormCuttingHintLabelHint0TitleCaption,
     builtin::FormCuttingHintLabelHint0TitleCaption},
    {"VERSION935", "FormCuttingHintLabelHint1TitleCaption", &FormCuttingHintLabelHint1TitleCaption,
     builtin::FormCuttingHintLabelHint1TitleCaption},
    {"VERSION935", "TimeLineHintAddFrame", &TimeLineHintAddFrame, builtin::TimeLineHintAddFrame},
    {"VERSION935", "TimeLineHintCutLayer", &TimeLineHintCutLayer, builtin::TimeLineHintCutLayer},
    {"VERSION935", "TimeLineHintCutMusic", &TimeLineHintCutMusic, builtin::TimeLineHintCutMusic},
    {"VERSION935", "TimeLineHintEffectDuration", &TimeLineHintEffectDuration,
     builtin::TimeLineHintEffectDuration},
    {"VERSION935", "TimeLineHintForRecords", &TimeLineHintForRecords, builtin::TimeLineHintForRecords},
    {"VERSION935", "TimeLineHintLayers", &TimeLineHintLayers, builtin::TimeLineHintLayers},
    {"VERSION935", "TimeLineHintMusic", &TimeLineHintMusic, builtin::TimeLineHintMusic},
    {"VERSION935", "TimeLineHintTimeLineAdd", &TimeLineHintTimeLineAdd, builtin::TimeLineHintTimeLineAdd},
    {"VERSION935", "TimeLineSecText", &TimeLineSecText, builtin::TimeLineSecText},
    {"VERSION935", "TEXT_DESCRIBE_ERROR", &TEXT_DESCRIBE_ERROR, builtin::TEXT_DESCRIBE_ERROR},
    {"VERSION935", "PROJECT_FILTER_CAPTION", &PROJECT_FILTER_CAPTION, builtin::PROJECT_FILTER_CAPTION},
    {"VERSION100", "CAPTION_WIZARD_PAGE_1", &CAPTION_WIZARD_PAGE_1, builtin::CAPTION_WIZARD_PAGE_1},
    {"VERSION100", "CAPTION_WIZARD_PAGE_2", &CAPTION_WIZARD_PAGE_2, builtin::CAPTION_WIZARD_PAGE_2},
    {"VERSION100", "CAPTION_WIZARD_PAGE_3", &CAPTION_WIZARD_PAGE_3, builtin::CAPTION_WIZARD_PAGE_3},
    {"VERSION100", "CAPTION_WIZARD_PAGE_4", &CAPTION_WIZARD_PAGE_4, builtin::CAPTION_WIZARD_PAGE_4},
    {"VERSION100", "CAPTION_WIZARD_PAGE_5", &CAPTION_WIZARD_PAGE_5, builtin::CAPTION_WIZARD_PAGE_5},
    {"VERSION100", "CAPTION_PROJECT_ALL_DURATION", &CAPTION_PROJECT_ALL_DURATION,
     builtin::CAPTION_PROJECT_ALL_DURATION},
    {"VERSION100", "CAPTION_MUSIC_ALL_DURATION", &CAPTION_MUSIC_ALL_DURATION,
     builtin::CAPTION_MUSIC_ALL_DURATION},
    {"VERSION100", "CAPTION_HINT_MUTE_ON", &CAPTION_HINT_MUTE_ON, builtin::CAPTION_HINT_MUTE_ON},
    {"VERSION100", "CAPTION_HINT_MUTE_OFF", &CAPTION_HINT_MUTE_OFF, builtin::CAPTION_HINT_MUTE_OFF},
    {"VERSION100", "CAPTION_EDITOR_TITLES", &CAPTION_EDITOR_TITLES, builtin::CAPTION_EDITOR_TITLES},
    {"VERSION100", "CAPTION_CASE_TEMPLATE_TITLES", &CAPTION_CASE_TEMPLATE_TITLES,
     builtin::CAPTION_CASE_TEMPLATE_TITLES},
    {"VERSION100", "MSG_ERR_NOT_ADD_MUSIC", &MSG_ERR_NOT_ADD_MUSIC, builtin::MSG_ERR_NOT_ADD_MUSIC},
    {"VERSION100", "MSG_INF_NOT_FOUND_IN_DIR", &MSG_INF_NOT_FOUND_IN_DIR, builtin::MSG_INF_NOT_FOUND_IN_DIR},
    {"VERSION100", "MSG_QUE_CLEAR_MUSIC", &MSG_QUE_CLEAR_MUSIC, builtin::MSG_QUE_CLEAR_MUSIC},
    {"VERSION100", "MSG_QUE_CLEAR_WIZARD_FILES", &MSG_QUE_CLEAR_WIZARD_FILES,
     builtin::MSG_QUE_CLEAR_WIZARD_FILES},
    {"VERSION100", "MSG_ERR_NOT_LOAD_FILE", &MSG_ERR_NOT_LOAD_FILE, builtin::MSG_ERR_NOT_LOAD_FILE},
    {"VERSION100", "HINT_LAYERS_LINK_OFF", &HINT_LAYERS_LINK_OFF, builtin::HINT_LAYERS_LINK_OFF},
    {"VERSION100", "HINT_LAYERS_LINK_ON", &HINT_LAYERS_LINK_ON, builtin::HINT_LAYERS_LINK_ON},
    {"VERSION100", "HINT_TRACK_LINK_OFF", &HINT_TRACK_LINK_OFF, builtin::HINT_TRACK_LINK_OFF},
    {"VERSION100", "HINT_TRACK_LINK_ON", &HINT_TRACK_LINK_ON, builtin::HINT_TRACK_LINK_ON},
    {"VERSION100", "MSG_QUERY_DEL_TITLES", &MSG_QUERY_DEL_TITLES, builtin::MSG_QUERY_DEL_TITLES},
    {"VERSION100", "CAPTION_HINT_CUT_VIDEO", &CAPTION_HINT_CUT_VIDEO, builtin::CAPTION_HINT_CUT_VIDEO},
    {"VERSION100", "CAPTION_HINT_CUT_AUDIO", &CAPTION_HINT_CUT_AUDIO, builtin::CAPTION_HINT_CUT_AUDIO},
    {"VERSION125", "NEW_PROJECT_NAME_DEF", &NEW_PROJECT_NAME_DEF, builtin::NEW_PROJECT_NAME_DEF},
    {"VERSION125", "CAPTION_FRAME_OF", &CAPTION_FRAME_OF, builtin::CAPTION_FRAME_OF},
    {"VERSION127", "HINT_FULL_SCREEN", &HINT_FULL_SCREEN, builtin::HINT_FULL_SCREEN},
    {"VERSION127", "HINT_WINDOW_SCREEN", &HINT_WINDOW_SCREEN, builtin::HINT_WINDOW_SCREEN},
    {"VERSION127", "CAPTION_RATIO_PROJECT", &CAPTION_RATIO_PROJECT, builtin::CAPTION_RATIO_PROJECT},
    {"VERSION127", "MSG_CONV_NOT_FOUND_FILES", &MSG_CONV_NOT_FOUND_FILES, builtin::MSG_CONV_NOT_FOUND_FILES},
    {"VERSION150", "CAPTION_PANZOOM_SIZE_UP", &CAPTION_PANZOOM_SIZE_UP, builtin::CAPTION_PANZOOM_SIZE_UP},
    {"VERSION150", "CAPTION_PANZOOM_SIZE_DOWN", &CAPTION_PANZOOM_SIZE_DOWN,
     builtin::CAPTION_PANZOOM_SIZE_DOWN},
    {"VERSION150", "HINT_PANZOOM_VIDEO", &HINT_PANZOOM_VIDEO, builtin::HINT_PANZOOM_VIDEO},
    {"VERSION150", "HINT_PANZOOM_PHOTO", &HINT_PANZOOM_PHOTO, builtin::HINT_PANZOOM_PHOTO},
    {"VERSION160", "CAPTION_CUT_VIDEO_LAYER", &CAPTION_CUT_VIDEO_LAYER, builtin::CAPTION_CUT_VIDEO_LAYER},
    {"VERSION160", "HINT_VIDEO_LAYERS_OFF", &HINT_VIDEO_LAYERS_OFF, builtin::HINT_VIDEO_LAYERS_OFF},
    {"VERSION160", "HINT_VIDEO_LAYERS_ON", &HINT_VIDEO_LAYERS_ON, builtin::HINT_VIDEO_LAYERS_ON},
    {"VERSION160", "HINT_VIDEO_LAYERS_LINK_OFF", &HINT_VIDEO_LAYERS_LINK_OFF,
     builtin::HINT_VIDEO_LAYERS_LINK_OFF},
    {"VERSION160", "HINT_VIDEO_LAYERS_LINK_ON", &HINT_VIDEO_LAYERS_LINK_ON,
     builtin::HINT_VIDEO_LAYERS_LINK_ON},
    {"VERSION160", "TimeLineHintVideoLayers", &TimeLineHintVideoLayers, builtin::TimeLineHintVideoLayers},
    {"VERSION160", "HINT_LAYERS_CAPTION", &HINT_LAYERS_CAPTION, builtin::HINT_LAYERS_CAPTION},
    {"VERSION160", "HINT_VIDEO_LAYERS_CAPTION", &HINT_VIDEO_LAYERS_CAPTION,
     builtin::HINT_VIDEO_LAYERS_CAPTION},
    {"VERSION160", "HINT_SLIDES_CAPTION", &HINT_SLIDES_CAPTION, builtin::HINT_SLIDES_CAPTION},
    {"VERSION160", "HINT_MUSICS_CAPTION", &HINT_MUSICS_CAPTION, builtin::HINT_MUSICS_CAPTION},
    {"VERSION160", "HINT_RECORDS_CAPTION", &HINT_RECORDS_CAPTION, builtin::HINT_RECORDS_CAPTION},
    {"VERSION170", "CAPTION_SOUND_NAME_DEFAULT", &CAPTION_SOUND_NAME_DEFAULT,
     builtin::CAPTION_SOUND_NAME_DEFAULT},
    {"VERSION180", "MSG_QUERY_DELETE_ALL_TRANSITION", &MSG_QUERY_DELETE_ALL_TRANSITION,
     builtin::MSG_QUERY_DELETE_ALL_TRANSITION},
    {"VERSION180", "CAPTION_BEVEL", &CAPTION_BEVEL, builtin::CAPTION_BEVEL},
    {"VERSION180", "CAPTION_LEFT_BEVEL", &CAPTION_LEFT_BEVEL, builtin::CAPTION_LEFT_BEVEL},
    {"VERSION180", "CAPTION_MEDIA_FILES", &CAPTION_MEDIA_FILES, builtin::CAPTION_MEDIA_FILES},
    {"VERSION180", "CAPTION_LOAD_PHOTO_ERROR", &CAPTION_LOAD_PHOTO_ERROR, builtin::CAPTION_LOAD_PHOTO_ERROR},
    {"VERSION180", "CAPTION_LOAD_VIDEO_ERROR", &CAPTION_LOAD_VIDEO_ERROR, builtin::CAPTION_LOAD_VIDEO_ERROR},
    {"VERSION180", "BUTTON_BACK_CAPTION", &BUTTON_BACK_CAPTION, builtin::BUTTON_BACK_CAPTION},
    {"VERSION180", "CAPTION_GALLERY_MASKS", &CAPTION_GALLERY_MASKS, builtin::CAPTION_GALLERY_MASKS},
    {"VERSION180", "MSG_ADD_FILE_NOT_FOUND", &MSG_ADD_FILE_NOT_FOUND, builtin::MSG_ADD_FILE_NOT_FOUND},
    {"VERSION180", "MSG_ADD_FILES_NOT_FOUND", &MSG_ADD_FILES_NOT_FOUND, builtin::MSG_ADD_FILES_NOT_FOUND},
    {"VERSION180", "MSG_SOME_FILES_NOT_FOUND", &MSG_SOME_FILES_NOT_FOUND, builtin::MSG_SOME_FILES_NOT_FOUND},
    {"VERSION190", "MIC_FOLDER_NAME", &MIC_FOLDER_NAME, builtin::MIC_FOLDER_NAME},
    {"VERSION190", "CAPTION_MIC_ON", &CAPTION_MIC_ON, builtin::CAPTION_MIC_ON},
    {"VERSION190", "CAPTION_MIC_OFF", &CAPTION_MIC_OFF, builtin::CAPTION_MIC_OFF},
    {"VERSION190", "CAPTION_PLAY_PROJECT_RECORDER", &CAPTION_PLAY_PROJECT_RECORDER,
     builtin::CAPTION_PLAY_PROJECT_RECORDER},
    {"VERSION190", "CAPTION_PLAY_PROJECT_RECORDER_SHORT", &CAPTION_PLAY_PROJECT_RECORDER_SHORT,
     builtin::CAPTION_PLAY_PROJECT_RECORDER_SHORT},
    {"VERSION190", "MSG_EXIT_MIC_RECORDER", &MSG_EXIT_MIC_RECORDER, builtin::MSG_EXIT_MIC_RECORDER},
    {"VERSION190", "MSG_AUDIO_NOT_FOUND_FILE", &MSG_AUDIO_NOT_FOUND_FILE, builtin::MSG_AUDIO_NOT_FOUND_FILE},
    {"VERSION190", "MSG_AUDIO_NOT_FOUND_FILES", &MSG_AUDIO_NOT_FOUND_FILES,
     builtin::MSG_AUDIO_NOT_FOUND_FILES},
    {"VERSION190", "CAPTION_WIZARD_POSTCARD", &CAPTION_WIZARD_POSTCARD, builtin::CAPTION_WIZARD_POSTCARD},
    {"VERSION190", "CAPTION_CARD_PROJECT_ALL_DURATION", &CAPTION_CARD_PROJECT_ALL_DURATION,
     builtin::CAPTION_CARD_PROJECT_ALL_DURATION},
    {"VERSION190", "CAPTION_CARD_MUSIC_ALL_DURATION", &CAPTION_CARD_MUSIC_ALL_DURATION,
     builtin::CAPTION_CARD_MUSIC_ALL_DURATION},
    {"VERSION190", "MSG_ERR_PROJECT_LOAD", &MSG_ERR_PROJECT_LOAD, builtin::MSG_ERR_PROJECT_LOAD},
    {"VERSION190", "CAPTION_WIZARD_POSTCARD_PAGE_1", &CAPTION_WIZARD_POSTCARD_PAGE_1,
     builtin::CAPTION_WIZARD_POSTCARD_PAGE_1},
    {"VERSION190", "CAPTION_WIZARD_POSTCARD_PAGE_2", &CAPTION_WIZARD_POSTCARD_PAGE_2,
     builtin::CAPTION_WIZARD_POSTCARD_PAGE_2},
    {"VERSION190", "CAPTION_WIZARD_POSTCARD_PAGE_3", &CAPTION_WIZARD_POSTCARD_PAGE_3,
     builtin::CAPTION_WIZARD_POSTCARD_PAGE_3},
    {"VERSION190", "CAPTION_WIZARD_POSTCARD_PAGE_4", &CAPTION_WIZARD_POSTCARD_PAGE_4,
     builtin::CAPTION_WIZARD_POSTCARD_PAGE_4},
    {"VERSION190", "CAPTION_WIZARD_POSTCARD_PAGE_5", &CAPTION_WIZARD_POSTCARD_PAGE_5,
     builtin::CAPTION_WIZARD_POSTCARD_PAGE_5},
    {"VERSION190", "MSG_TEMPLATE_LOAD_ERROR", &MSG_TEMPLATE_LOAD_ERROR, builtin::MSG_TEMPLATE_LOAD_ERROR},
    {"VERSION190", "CAPTION_HINT_TEMPLATE", &CAPTION_HINT_TEMPLATE, builtin::CAPTION_HINT_TEMPLATE},
    {"VERSION190", "MSG_HINT_TEMPLATE", &MSG_HINT_TEMPLATE, builtin::MSG_HINT_TEMPLATE},
    {"VERSION190", "CAPTION_POSTCARD_VIDEO_LOWERCASE", &CAPTION_POSTCARD_VIDEO_LOWERCASE,
     builtin::CAPTION_POSTCARD_VIDEO_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_PHOTO_LOWERCASE", &CAPTION_POSTCARD_PHOTO_LOWERCASE,
     builtin::CAPTION_POSTCARD_PHOTO_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_VIDEOS_LOWERCASE", &CAPTION_POSTCARD_VIDEOS_LOWERCASE,
     builtin::CAPTION_POSTCARD_VIDEOS_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_PHOTOS_LOWERCASE", &CAPTION_POSTCARD_PHOTOS_LOWERCASE,
     builtin::CAPTION_POSTCARD_PHOTOS_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE", &CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE,
     builtin::CAPTION_POSTCARD_MORE_VIDEO_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE", &CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE,
     builtin::CAPTION_POSTCARD_MORE_PHOTO_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE", &CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE,
     builtin::CAPTION_POSTCARD_MORE_VIDEOS_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE", &CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE,
     builtin::CAPTION_POSTCARD_MORE_PHOTOS_LOWERCASE},
    {"VERSION190", "CAPTION_POSTCARD_NEED_VIDEO_PHOTO", &CAPTION_POSTCARD_NEED_VIDEO_PHOTO,
     builtin::CAPTION_POSTCARD_NEED_VIDEO_PHOTO},
    {"VERSION190", "CAPTION_POSTCARD_NEED", &CAPTION_POSTCARD_NEED, builtin::CAPTION_POSTCARD_NEED},
    {"VERSION190", "CAPTION_POSTCARD_ADD_VIDEO_PHOTO", &CAPTION_POSTCARD_ADD_VIDEO_PHOTO,
     builtin::CAPTION_POSTCARD_ADD_VIDEO_PHOTO},
    {"VERSION190", "CAPTION_POSTCARD_ADD", &CAPTION_POSTCARD_ADD, builtin::CAPTION_POSTCARD_ADD},
    {"VERSION190", "CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO", &CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO,
     builtin::CAPTION_POSTCARD_ADD_MORE_VIDEO_PHOTO},
    {"VERSION190", "CAPTION_POSTCARD_ADD_MORE", &CAPTION_POSTCARD_ADD_MORE,
     builtin::CAPTION_POSTCARD_ADD_MORE},
    {"VERSION190", "CAPTION_VIDEO_PHOTO_ADDED", &CAPTION_VIDEO_PHOTO_ADDED,
     builtin::CAPTION_VIDEO_PHOTO_ADDED},
    {"VERSION190", "CAPTION_PREPARING_DATA", &CAPTION_PREPARING_DATA, builtin::CAPTION_PREPARING_DATA},
    {"VERSION190", "HINT_MIN_VIDEO_DURATION", &HINT_MIN_VIDEO_DURATION, builtin::HINT_MIN_VIDEO_DURATION},
    {"VERSION190", "MSG_INF_POSTCARD_EXIT", &MSG_INF_POSTCARD_EXIT, builtin::MSG_INF_POSTCARD_EXIT},
    {"VERSION190", "MSG_INF_ENOUGH_FILES", &MSG_INF_ENOUGH_FILES, builtin::MSG_INF_ENOUGH_FILES},
    {"VERSION190", "MSG_INF_EXCESS_COUNT_VIDEOS", &MSG_INF_EXCESS_COUNT_VIDEOS,
     builtin::MSG_INF_EXCESS_COUNT_VIDEOS},
    {"VERSION190", "MSG_INF_EXCESS_COUNT_PHOTOS", &MSG_INF_EXCESS_COUNT_PHOTOS,
     builtin::MSG_INF_EXCESS_COUNT_PHOTOS},
    {"VERSION190", "MSG_INF_EXCESS_COUNT_FILES", &MSG_INF_EXCESS_COUNT_FILES,
     builtin::MSG_INF_EXCESS_COUNT_FILES},
    {"VERSION190", "MSG_INF_CONTINUE", &MSG_INF_CONTINUE, builtin::MSG_INF_CONTINUE},
    {"VERSION190", "MSG_POSTCARD_ERR_DOWNLOAD", &MSG_POSTCARD_ERR_DOWNLOAD,
     builtin::MSG_POSTCARD_ERR_DOWNLOAD},
    {"VERSION200", "CENSORSHIP_AREA_CAPTION", &CENSORSHIP_AREA_CAPTION, builtin::CENSORSHIP_AREA_CAPTION},
    {"VERSION200", "CENSORSHIP_POINT_CAPTION", &CENSORSHIP_POINT_CAPTION, builtin::CENSORSHIP_POINT_CAPTION},
    {"VERSION200", "CENSORSHIP_AREA_SETTING_CAPTION", &CENSORSHIP_AREA_SETTING_CAPTION,
     builtin::CENSORSHIP_AREA_SETTING_CAPTION},
    {"VERSION200", "CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION", &CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION,
     builtin::CENSORSHIP_AREA_ANIMATION_SETTING_CAPTION},
    {"VERSION200", "HINT_CENSOR_PHOTO", &HINT_CENSOR_PHOTO, builtin::HINT_CENSOR_PHOTO},
    {"VERSION200", "HINT_CENSOR_AREAS_HIDE", &HINT_CENSOR_AREAS_HIDE, builtin::HINT_CENSOR_AREAS_HIDE},
    {"VERSION200", "HINT_CENSOR_AREAS_SHOW", &HINT_CENSOR_AREAS_SHOW, builtin::HINT_CENSOR_AREAS_SHOW},
    {"VERSION200", "HINT_CENSOR_POINTS_HIDE", &HINT_CENSOR_POINTS_HIDE, builtin::HINT_CENSOR_POINTS_HIDE},
    {"VERSION200", "HINT_CENSOR_POINTS_SHOW", &HINT_CENSOR_POINTS_SHOW, builtin::HINT_CENSOR_POINTS_SHOW},
    {"VERSION200", "HINT_CENSORSHIP_PLAY", &HINT_CENSORSHIP_PLAY, builtin::HINT_CENSORSHIP_PLAY},
    {"VERSION200", "HINT_CENSORSHIP_PAUSE", &HINT_CENSORSHIP_PAUSE, builtin::HINT_CENSORSHIP_PAUSE},
    {"VERSION200", "MSG_CENSOR_DINSTANCE_TOO_SMALL", &MSG_CENSOR_DINSTANCE_TOO_SMALL,
     builtin::MSG_CENSOR_DINSTANCE_TOO_SMALL},
    {"VERSION200", "MSG_QUERY_CENSOR_APPLY", &MSG_QUERY_CENSOR_APPLY, builtin::MSG_QUERY_CENSOR_APPLY},
    {"VERSION200", "MSG_CENSOR_AREA_MAX_COUNT", &MSG_CENSOR_AREA_MAX_COUNT,
     builtin::MSG_CENSOR_AREA_MAX_COUNT},
    {"VERSION210", "MSG_ERR_ADD_GIF_MEMORY_OUT", &MSG_ERR_ADD_GIF_MEMORY_OUT,
     builtin::MSG_ERR_ADD_GIF_MEMORY_OUT},
    {"VERSION210", "MSG_CONV_WAS_EXCEPTION", &MSG_CONV_WAS_EXCEPTION, builtin::MSG_CONV_WAS_EXCEPTION},
    {"VERSION210", "MSG_CONV_WAS_GPU_EXCEPTION", &MSG_CONV_WAS_GPU_EXCEPTION,
     builtin::MSG_CONV_WAS_GPU_EXCEPTION},
    {"VERSION210", "CAPTION_VOLUME_CHANGE_HINT", &CAPTION_VOLUME_CHANGE_HINT,
     builtin::CAPTION_VOLUME_CHANGE_HINT},
    {"VERSION210", "CAPTION_MSEC_", &CAPTION_MSEC_, builtin::CAPTION_MSEC_},
    {"VERSION210", "CAPTION_CUTTING", &CAPTION_CUTTING, builtin::CAPTION_CUTTING},
    {"VERSION225", "MSG_ERR_TRACK_UNLINK", &MSG_ERR_TRACK_UNLINK, builtin::MSG_ERR_TRACK_UNLINK},
    {"VERSION225", "MSG_TRACK_UNLINK_STOP", &MSG_TRACK_UNLINK_STOP, builtin::MSG_TRACK_UNLINK_STOP},
    {"VERSION225", "CAPTION_HINT_SOUND_PLUG", &CAPTION_HINT_SOUND_PLUG, builtin::CAPTION_HINT_SOUND_PLUG},
    {"VERSION225", "CAPTION_HINT_SOUND_UNPLUG", &CAPTION_HINT_SOUND_UNPLUG,
     builtin::CAPTION_HINT_SOUND_UNPLUG},
    {"VERSION225", "CAPTION_TRACK_SOUND_ON", &CAPTION_TRACK_SOUND_ON, builtin::CAPTION_TRACK_SOUND_ON},
    {"VERSION225", "CAPTION_TRACK_SOUND_OFF", &CAPTION_TRACK_SOUND_OFF, builtin::CAPTION_TRACK_SOUND_OFF},
    {"VERSION230", "MSG_ERROR_GPU_FILTERS", &MSG_ERROR_GPU_FILTERS, builtin::MSG_ERROR_GPU_FILTERS},
    {"VERSION230", "MSG_GL_VERSION_FILTERS", &MSG_GL_VERSION_FILTERS, builtin::MSG_GL_VERSION_FILTERS},
    {"VERSION240", "CAPTION_VW_MONO", &CAPTION_VW_MONO, builtin::CAPTION_VW_MONO},
    {"VERSION240", "CAPTION_VW_STEREO", &CAPTION_VW_STEREO, builtin::CAPTION_VW_STEREO},
    {"VERSION240", "CAPTION_VW_KBIT", &CAPTION_VW_KBIT, builtin::CAPTION_VW_KBIT},
    {"VERSION240", "CAPTION_VW_KHZ", &CAPTION_VW_KHZ, builtin::CAPTION_VW_KHZ},
    {"VERSION240", "CAPTION_VW_HZ", &CAPTION_VW_HZ, builtin::CAPTION_VW_HZ},
    {"VERSION240", "CAPTION_VW_MB", &CAPTION_VW_MB, builtin::CAPTION_VW_MB},
    {"VERSION240", "CAPTION_VW_FORMAT_TITLE", &CAPTION_VW_FORMAT_TITLE, builtin::CAPTION_VW_FORMAT_TITLE},
    {"VERSION240", "CAPTION_VW_DEVICES_TITLE", &CAPTION_VW_DEVICES_TITLE, builtin::CAPTION_VW_DEVICES_TITLE},
    {"VERSION240", "CAPTION_VW_SITES_TITLE", &CAPTION_VW_SITES_TITLE, builtin::CAPTION_VW_SITES_TITLE},
    {"VERSION240", "CAPTION_VW_SITES_TITLE_FLV", &CAPTION_VW_SITES_TITLE_FLV,
     builtin::CAPTION_VW_SITES_TITLE_FLV},
    {"VERSION240", "CAPTION_VW_FORMATS_TITLE_1", &CAPTION_VW_FORMATS_TITLE_1,
     builtin::CAPTION_VW_FORMATS_TITLE_1},
    {"VERSION240", "CAPTION_VW_FORMATS_TITLE_2", &CAPTION_VW_FORMATS_TITLE_2,
     builtin::CAPTION_VW_FORMATS_TITLE_2},
    {"VERSION240", "CAPTION_VW_FORMATS_TITLE_3", &CAPTION_VW_FORMATS_TITLE_3,
     builtin::CAPTION_VW_FORMATS_TITLE_3},
    {"VERSION240", "CAPTION_VW_FORMATS_MORE_1", &CAPTION_VW_FORMATS_MORE_1,
     builtin::CAPTION_VW_FORMATS_MORE_1},
    {"VERSION240", "CAPTION_VW_FORMATS_MORE_2", &CAPTION_VW_FORMATS_MORE_2,
     builtin::CAPTION_VW_FORMATS_MORE_2},
    {"VERSION240", "CAPTION_VW_FORMATS_MORE_3", &CAPTION_VW_FORMATS_MORE_3,
     builtin::CAPTION_VW_FORMATS_MORE_3},
    {"VERSION240", "CAPTION_VW_FORMATS_MORE_TITLE_1", &CAPTION_VW_FORMATS_MORE_TITLE_1,
     builtin::CAPTION_VW_FORMATS_MORE_TITLE_1},
    {"VERSION240", "CAPTION_VW_FORMATS_MORE_TITLE_2", &CAPTION_VW_FORMATS_MORE_TITLE_2,
     builtin::CAPTION_VW_FORMATS_MORE_TITLE_2},
    {"VERSION240", "CAPTION_VW_FORMATS_MORE_TITLE_3", &CAPTION_VW_FORMATS_MORE_TITLE_3,
     builtin::CAPTION_VW_FORMATS_MORE_TITLE_3},
    {"VERSION240", "CAPTION_VW_SELECT_PATH", &CAPTION_VW_SELECT_PATH, builtin::CAPTION_VW_SELECT_PATH},
    {"VERSION240", "CAPTION_VW_LEFT_TIME", &CAPTION_VW_LEFT_TIME, builtin::CAPTION_VW_LEFT_TIME},
    {"VERSION240", "CAPTION_VW_RIGHT_TIME", &CAPTION_VW_RIGHT_TIME, builtin::CAPTION_VW_RIGHT_TIME},
    {"VERSION240", "CAPTION_VW_HTML_TITLE", &CAPTION_VW_HTML_TITLE, builtin::CAPTION_VW_HTML_TITLE},
    {"VERSION240", "CAPTION_VW_OPEN_HTML_CODE", &CAPTION_VW_OPEN_HTML_CODE,
     builtin::CAPTION_VW_OPEN_HTML_CODE},
    {"VERSION240", "CAPTION_VW_DVD_TITLE", &CAPTION_VW_DVD_TITLE, builtin::CAPTION_VW_DVD_TITLE},
    {"VERSION240", "CAPTION_VW_DVD_MODE_1", &CAPTION_VW_DVD_MODE_1, builtin::CAPTION_VW_DVD_MODE_1},
    {"VERSION240", "CAPTION_VW_DVD_MODE_2", &CAPTION_VW_DVD_MODE_2, builtin::CAPTION_VW_DVD_MODE_2},
    {"VERSION240", "CAPTION_VW_DVD_MODE_3", &CAPTION_VW_DVD_MODE_3, builtin::CAPTION_VW_DVD_MODE_3},
    {"VERSION240", "CAPTION_VW_MEMO_DVD_1", &CAPTION_VW_MEMO_DVD_1, builtin::CAPTION_VW_MEMO_DVD_1},
    {"VERSION240", "CAPTION_VW_MEMO_DVD_2", &CAPTION_VW_MEMO_DVD_2, builtin::CAPTION_VW_MEMO_DVD_2},
    {"VERSION240", "CAPTION_VW_MEMO_DVD_3", &CAPTION_VW_MEMO_DVD_3, builtin::CAPTION_VW_MEMO_DVD_3},
    {"VERSION240", "CAPTION_VW_DVD_TITLE_MODE_1", &CAPTION_VW_DVD_TITLE_MODE_1,
     builtin::CAPTION_VW_DVD_TITLE_MODE_1},
    {"VERSION240", "CAPTION_VW_DVD_TITLE_MODE_2", &CAPTION_VW_DVD_TITLE_MODE_2,
     builtin::CAPTION_VW_DVD_TITLE_MODE_2},
    {"VERSION240", "CAPTION_VW_DVD_TITLE_MODE_3", &CAPTION_VW_DVD_TITLE_MODE_3,
     builtin::CAPTION_VW_DVD_TITLE_MODE_3},
    {"VERSION240", "CAPTION_VW_ITEM_DVD_1", &CAPTION_VW_ITEM_DVD_1, builtin::CAPTION_VW_ITEM_DVD_1},
    {"VERSION240", "CAPTION_VW_ITEM_DVD_2", &CAPTION_VW_ITEM_DVD_2, builtin::CAPTION_VW_ITEM_DVD_2},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_1", &CAPTION_VW_SAVE_TITLE_1, builtin::CAPTION_VW_SAVE_TITLE_1},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_2", &CAPTION_VW_SAVE_TITLE_2, builtin::CAPTION_VW_SAVE_TITLE_2},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_3", &CAPTION_VW_SAVE_TITLE_3, builtin::CAPTION_VW_SAVE_TITLE_3},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_4", &CAPTION_VW_SAVE_TITLE_4, builtin::CAPTION_VW_SAVE_TITLE_4},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_DVD_1", &CAPTION_VW_SAVE_TITLE_DVD_1,
     builtin::CAPTION_VW_SAVE_TITLE_DVD_1},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_DVD_2", &CAPTION_VW_SAVE_TITLE_DVD_2,
     builtin::CAPTION_VW_SAVE_TITLE_DVD_2},
    {"VERSION240", "CAPTION_VW_SAVE_TITLE_DVD_3", &CAPTION_VW_SAVE_TITLE_DVD_3,
     builtin::CAPTION_VW_SAVE_TITLE_DVD_3},
    {"VERSION240", "CAPTION_VW_DVD_SELECT_PATH", &CAPTION_VW_DVD_SELECT_PATH,
     builtin::CAPTION_VW_DVD_SELECT_PATH},
    {"VERSION240", "CAPTION_VW_DVD_OPEN_PATH", &CAPTION_VW_DVD_OPEN_PATH, builtin::CAPTION_VW_DVD_OPEN_PATH},
    {"VERSION240", "CAPTION_VW_DVD_OPEN_ISO", &CAPTION_VW_DVD_OPEN_ISO, builtin::CAPTION_VW_DVD_OPEN_ISO},
    {"VERSION240", "CAPTION_VW_DELETE_BORDERS", &CAPTION_VW_DELETE_BORDERS,
     builtin::CAPTION_VW_DELETE_BORDERS},
    {"VERSION240", "CAPTION_VW_CUTTING_OPEN_PATH", &CAPTION_VW_CUTTING_OPEN_PATH,
     builtin::CAPTION_VW_CUTTING_OPEN_PATH},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_MP4", &CAPTION_VW_INFO_FORMAT_MP4,
     builtin::CAPTION_VW_INFO_FORMAT_MP4},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_AVI", &CAPTION_VW_INFO_FORMAT_AVI,
     builtin::CAPTION_VW_INFO_FORMAT_AVI},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_MKV", &CAPTION_VW_INFO_FORMAT_MKV,
     builtin::CAPTION_VW_INFO_FORMAT_MKV},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_WMV", &CAPTION_VW_INFO_FORMAT_WMV,
     builtin::CAPTION_VW_INFO_FORMAT_WMV},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_MPEG", &CAPTION_VW_INFO_FORMAT_MPEG,
     builtin::CAPTION_VW_INFO_FORMAT_MPEG},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_HEVC", &CAPTION_VW_INFO_FORMAT_HEVC,
     builtin::CAPTION_VW_INFO_FORMAT_HEVC},
    {"VERSION240", "CAPTION_VW_INFO_FORMAT_4K", &CAPTION_VW_INFO_FORMAT_4K,
     builtin::CAPTION_VW_INFO_FORMAT_4K},
    {"VERSION240", "MSG_VW_INF_FILENAME_EMPTY", &MSG_VW_INF_FILENAME_EMPTY,
     builtin::MSG_VW_INF_FILENAME_EMPTY},
    {"VERSION240", "MSG_VW_INF_PATH_EMPTY", &MSG_VW_INF_PATH_EMPTY, builtin::MSG_VW_INF_PATH_EMPTY},
    {"VERSION240", "MSG_VW_QUE_PATH_NOT_EXIST", &MSG_VW_QUE_PATH_NOT_EXIST,
     builtin::MSG_VW_QUE_PATH_NOT_EXIST},
    {"VERSION240", "MSG_VW_INF_PATH_NOT_CREATE", &MSG_VW_INF_PATH_NOT_CREATE,
     builtin::MSG_VW_INF_PATH_NOT_CREATE},
    {"VERSION240", "MSG_VW_QUE_REPLACE_FILE", &MSG_VW_QUE_REPLACE_FILE, builtin::MSG_VW_QUE_REPLACE_FILE},
    {"VERSION240", "MSG_VW_ERR_DVD_MODULE_NONE", &MSG_VW_ERR_DVD_MODULE_NONE,
     builtin::MSG_VW_ERR_DVD_MODULE_NONE},
    {"VERSION240", "MSG_VW_ERR_DVD_ERROR", &MSG_VW_ERR_DVD_ERROR, builtin::MSG_VW_ERR_DVD_ERROR},
    {"VERSION240", "MSG_VW_ERR_DVD_BURN_1", &MSG_VW_ERR_DVD_BURN_1, builtin::MSG_VW_ERR_DVD_BURN_1},
    {"VERSION240", "MSG_VW_ERR_DVD_BURN_2", &MSG_VW_ERR_DVD_BURN_2, builtin::MSG_VW_ERR_DVD_BURN_2},
    {"VERSION240", "MSG_VW_ERR_DVD_BURN_3", &MSG_VW_ERR_DVD_BURN_3, builtin::MSG_VW_ERR_DVD_BURN_3},
    {"VERSION240", "MSG_VW_ERR_DVD_BURN_4", &MSG_VW_ERR_DVD_BURN_4, builtin::MSG_VW_ERR_DVD_BURN_4},
    {"VERSION240", "MSG_VW_ERR_DVD_BURN_5", &MSG_VW_ERR_DVD_BURN_5, builtin::MSG_VW_ERR_DVD_BURN_5},
    {"VERSION240", "MSG_VW_ERR_DVD_NOT_ADD", &MSG_VW_ERR_DVD_NOT_ADD, builtin::MSG_VW_ERR_DVD_NOT_ADD},
    {"VERSION240", "MSG_VW_ERR_DVD_NOT_REC", &MSG_VW_ERR_DVD_NOT_REC, builtin::MSG_VW_ERR_DVD_NOT_REC},
    {"VERSION240", "MSG_VW_ERR_DVD_BURN", &MSG_VW_ERR_DVD_BURN, builtin::MSG_VW_ERR_DVD_BURN},
    {"VERSION240", "MSG_VW_QUE_STOP_CONVERT", &MSG_VW_QUE_STOP_CONVERT, builtin::MSG_VW_QUE_STOP_CONVERT},
    {"VERSION240", "MSG_VW_NEED_EMPTY_DISC", &MSG_VW_NEED_EMPTY_DISC, builtin::MSG_VW_NEED_EMPTY_DISC},
    {"VERSION240", "MSG_VW_INF_NO_CORRECT_PATH", &MSG_VW_INF_NO_CORRECT_PATH,
     builtin::MSG_VW_INF_NO_CORRECT_PATH},
    {"VERSION240", "CAPTION_SAVE_VIDEO", &CAPTION_SAVE_VIDEO, builtin::CAPTION_SAVE_VIDEO},
    {"VERSION240", "CAPTION_SAVE_CUTTING_VIDEO", &CAPTION_SAVE_CUTTING_VIDEO,
     builtin::CAPTION_SAVE_CUTTING_VIDEO},
    {"VERSION250", "MSG_QUERY_CONV_GPU_OFF", &MSG_QUERY_CONV_GPU_OFF, builtin::MSG_QUERY_CONV_GPU_OFF},
    {"VERSION260", "MSG_CHANGE_PROJECT_RATIO", &MSG_CHANGE_PROJECT_RATIO, builtin::MSG_CHANGE_PROJECT_RATIO},
    {"VERSION260", "CAPTION_CHANGE_PROJECT_RATIO_BTN_YES", &CAPTION_CHANGE_PROJECT_RATIO_BTN_YES,
     builtin::CAPTION_CHANGE_PROJECT_RATIO_BTN_YES},
    {"VERSION260", "CAPTION_CHANGE_PROJECT_RATIO_BTN_NO", &CAPTION_CHANGE_PROJECT_RATIO_BTN_NO,
     builtin::CAPTION_CHANGE_PROJECT_RATIO_BTN_NO},
    {"VERSION260", "CAPTION_HINT_REMOVE_PAUSES", &CAPTION_HINT_REMOVE_PAUSES,
     builtin::CAPTION_HINT_REMOVE_PAUSES},
    {"VERSION260", "CAPTION_REMOVING_PAUSES_LBL1", &CAPTION_REMOVING_PAUSES_LBL1,
     builtin::CAPTION_REMOVING_PAUSES_LBL1},
    {"VERSION260", "CAPTION_REMOVING_PAUSES_LBL2", &CAPTION_REMOVING_PAUSES_LBL2,
     builtin::CAPTION_REMOVING_PAUSES_LBL2},
    {"VERSION260", "CAPTION_REMOVING_PAUSES_LBL3", &CAPTION_REMOVING_PAUSES_LBL3,
     builtin::CAPTION_REMOVING_PAUSES_LBL3},
    {"VERSION260", "CAPTION_REPLACE_REMOVING_PAUSES", &CAPTION_REPLACE_REMOVING_PAUSES,
     builtin::CAPTION_REPLACE_REMOVING_PAUSES},
    {"VERSION260", "HINT_REPLACE_REMOVING_PAUSES", &HINT_REPLACE_REMOVING_PAUSES,
     builtin::HINT_REPLACE_REMOVING_PAUSES},
    {"VERSION260", "CAPTION_REMOVING_PAUSES", &CAPTION_REMOVING_PAUSES, builtin::CAPTION_REMOVING_PAUSES},
    {"VERSION260", "CAPTION_REMOVING_PAUSES_FILENAME", &CAPTION_REMOVING_PAUSES_FILENAME,
     builtin::CAPTION_REMOVING_PAUSES_FILENAME},
    {"VERSION260", "MSG_WORK_WAS_STOPPED", &MSG_WORK_WAS_STOPPED, builtin::MSG_WORK_WAS_STOPPED},
    {"VERSION260", "MSG_ADD_TO_PROJECT_WAS_STOPPED", &MSG_ADD_TO_PROJECT_WAS_STOPPED,
     builtin::MSG_ADD_TO_PROJECT_WAS_STOPPED},
    {"VERSION260", "MSG_CONV_REMOVING_PAUSES_ERROR", &MSG_CONV_REMOVING_PAUSES_ERROR,
     builtin::MSG_CONV_REMOVING_PAUSES_ERROR},
    {"VERSION260", "MSG_REMOVE_PAUSES_NOT_AUDIO", &MSG_REMOVE_PAUSES_NOT_AUDIO,
     builtin::MSG_REMOVE_PAUSES_NOT_AUDIO},
    {"VERSION260", "MSG_REMOVE_PAUSES_NOT_FOUND", &MSG_REMOVE_PAUSES_NOT_FOUND,
     builtin::MSG_REMOVE_PAUSES_NOT_FOUND},
    {"VERSION260", "MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE", &MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE,
     builtin::MSG_REMOVE_PAUSES_IMPOSIBLE_SAVE},
    {"VERSION260", "MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE", &MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE,
     builtin::MSG_REMOVE_PAUSES_ERROR_SAVE_SRC_FILE},
};

// The device groups of the save-video wizard carry the same captions in every language.
void SetDeviceGroupCaptions()
{
    DeviceGroupCaptions = {QStringLiteral("TV"), QStringLiteral("Consoles"), QStringLiteral("Players"),
                           QStringLiteral("Your website"), QStringLiteral("Other")};
}

// Time-unit captions are glued between numbers, so they keep one blank on each side.
bool IsWrappedUnit(const QString *Text)
{
    return Text == &CAPTION_HOUR_ || Text == &CAPTION_MIN_ || Text == &CAPTION_SEC_;
}

} // namespace

std::span<const TStringTableEntry> StringTableEntries()
{
    return Entries;
}

QStringView MassRenderBuiltInName(int32_t Index)
{
    if (Index < 0 || Index >= MassRenderCount)
        return {};
    return builtin::MassRenderNames[Index];
}

void FillStringTable()
{
    for (const TStringTableEntry &entry : Entries) {
        const QString section = QLatin1String(entry.Section);
        const QString key = QLatin1String(entry.Key);
        QString current = *entry.Text;
        if (IsWrappedUnit(entry.Text))
            current = QLatin1Char(' ') + Trim(current) + QLatin1Char(' ');
        else if (entry.Text == &CAPTION_MSEC_)
            current = Trim(current);
        *entry.Text = ReadLangString(section, key, current);
    }

    if (!TimeLineSecText.startsWith(QLatin1Char(' ')))
        TimeLineSecText.prepend(QLatin1Char(' '));

    // A clip number follows the caption, unless the caption already ends in its own separator.
    if (!CAPTION_CUTTING.isEmpty()) {
        const QChar last = CAPTION_CUTTING.back();
        if (last != QLatin1Char(' ') && last != QLatin1Char('#') && last != QChar(0x00B9))
            CAPTION_CUTTING.append(QLatin1Char(' '));
    }

    const QString massSection = QStringLiteral("VERSION935");
    for (int32_t i = 0; i < MassRenderCount; ++i) {
        TMassRenderOperation &operation = MassRenderOperations[size_t(i)];
        operation.Name =
            ReadLangString(massSection, QStringLiteral("MassRender") + QString::number(i), operation.Name);
    }

    SetDeviceGroupCaptions();
}

void ClearStringTable()
{
    for (const TStringTableEntry &entry : Entries)
        *entry.Text = QString();
    for (TMassRenderOperation &operation : MassRenderOperations)
        operation = TMassRenderOperation();
    for (QString &caption : DeviceGroupCaptions)
        caption = QString();
}
