<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>BatchField</name>
    <message>
        <source>session</source>
        <translation>сеанс</translation>
    </message>
    <message>
        <source>run</source>
        <translation>пуск</translation>
    </message>
    <message>
        <source>recipe</source>
        <translation>рецепт</translation>
    </message>
    <message>
        <source>batch</source>
        <translation>замес</translation>
    </message>
    <message>
        <source>start</source>
        <translation>начало</translation>
    </message>
    <message>
        <source>end</source>
        <translation>конец</translation>
    </message>
    <message>
        <source>started (UTC)</source>
        <translation>начат (UTC)</translation>
    </message>
    <message>
        <source>ended (UTC)</source>
        <translation>окончен (UTC)</translation>
    </message>
    <message>
        <source>bin 1 target kg</source>
        <translation>бункер 1 задано кг</translation>
    </message>
    <message>
        <source>bin 1 kg</source>
        <translation>бункер 1 кг</translation>
    </message>
    <message>
        <source>bin 1 dosing s</source>
        <translation>бункер 1 дозирование с</translation>
    </message>
    <message>
        <source>bin 2 target kg</source>
        <translation>бункер 2 задано кг</translation>
    </message>
    <message>
        <source>bin 2 kg</source>
        <translation>бункер 2 кг</translation>
    </message>
    <message>
        <source>bin 2 dosing s</source>
        <translation>бункер 2 дозирование с</translation>
    </message>
    <message>
        <source>bin 3 target kg</source>
        <translation>бункер 3 задано кг</translation>
    </message>
    <message>
        <source>bin 3 kg</source>
        <translation>бункер 3 кг</translation>
    </message>
    <message>
        <source>bin 3 dosing s</source>
        <translation>бункер 3 дозирование с</translation>
    </message>
    <message>
        <source>bin 4 target kg</source>
        <translation>бункер 4 задано кг</translation>
    </message>
    <message>
        <source>bin 4 kg</source>
        <translation>бункер 4 кг</translation>
    </message>
    <message>
        <source>bin 4 dosing s</source>
        <translation>бункер 4 дозирование с</translation>
    </message>
    <message>
        <source>mixer wait s</source>
        <translation>ожидание смесителя с</translation>
    </message>
    <message>
        <source>additive wait s</source>
        <translation>ожидание добавки с</translation>
    </message>
    <message>
        <source>mixing s</source>
        <translation>перемешивание с</translation>
    </message>
    <message>
        <source>unloading s</source>
        <translation>выгрузка с</translation>
    </message>
    <message>
        <source>cycle s</source>
        <translation>цикл с</translation>
    </message>
    <message>
        <source>ideal s</source>
        <translation>наименьший цикл с</translation>
    </message>
    <message>
        <source>pauses</source>
        <translation>паузы</translation>
    </message>
    <message>
        <source>paused s</source>
        <translation>в паузе с</translation>
    </message>
    <message>
        <source>faults</source>
        <translation>аварии</translation>
    </message>
</context>
<context>
    <name>EventKind</name>
    <message>
        <source>run_started</source>
        <translation>пуск</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>пауза</translation>
    </message>
    <message>
        <source>continued</source>
        <translation>продолжение</translation>
    </message>
    <message>
        <source>run_ended</source>
        <translation>конец пуска</translation>
    </message>
    <message>
        <source>fault_stop</source>
        <translation>остановка по аварии</translation>
    </message>
    <message>
        <source>malfunction_on</source>
        <translation>неисправность введена</translation>
    </message>
    <message>
        <source>malfunction_off</source>
        <translation>неисправность снята</translation>
    </message>
    <message>
        <source>bin_empty</source>
        <translation>бункер пуст</translation>
    </message>
    <message>
        <source>packer_full</source>
        <translation>бункер фасовщика полон</translation>
    </message>
    <message>
        <source>recipe_stored</source>
        <translation>рецепт записан</translation>
    </message>
    <message>
        <source>recipe_deleted</source>
        <translation>рецепт удалён</translation>
    </message>
    <message>
        <source>password_changed</source>
        <translation>пароль изменён</translation>
    </message>
    <message>
        <source>settings_not_writable</source>
        <translation>настройки не записываются</translation>
    </message>
    <message>
        <source>trainer</source>
        <translation>инструктор</translation>
    </message>
    <message>
        <source>session</source>
        <translation>сеанс</translation>
    </message>
</context>
<context>
    <name>Expected</name>
    <message>
        <source>the run stops on the fault: stop it, or continue once the feeder is mended</source>
        <translation>производство останавливается по аварии: остановить его или продолжить, когда питатель исправлен</translation>
    </message>
    <message>
        <source>the run stops on the fault: stop it, or continue once the motor is mended</source>
        <translation>производство останавливается по аварии: остановить его или продолжить, когда двигатель исправлен</translation>
    </message>
    <message>
        <source>the run stops on the fault: stop it, or continue once the air is back</source>
        <translation>производство останавливается по аварии: остановить его или продолжить, когда воздух вернулся</translation>
    </message>
    <message>
        <source>the run waits on a gate that does not move: pause or stop it</source>
        <translation>производство ждёт заслонку, которая не движется: поставить на паузу или остановить</translation>
    </message>
    <message>
        <source>the doser weighs nothing and never reaches its weight: pause or stop the run</source>
        <translation>дозатор ничего не взвешивает и не набирает вес: поставить производство на паузу или остановить</translation>
    </message>
    <message>
        <source>none: the oven line switches its preparation off by itself</source>
        <translation>ничего: печь сама выключает подготовку</translation>
    </message>
    <message>
        <source>none: the oven line stops the conveyor by itself</source>
        <translation>ничего: печь сама останавливает транспортёр</translation>
    </message>
    <message>
        <source>none: the doser waits until the bin is refilled</source>
        <translation>ничего: дозатор ждёт, пока бункер наполнят</translation>
    </message>
    <message>
        <source>none: the oven line feeds the full bin no more from its pre-bunker</source>
        <translation>ничего: печь больше не подаёт в полный бункер из подготовительного</translation>
    </message>
    <message>
        <source>none: the mixer waits until the packer hopper is emptied</source>
        <translation>ничего: смеситель ждёт, пока бункер фасовщика опустеет</translation>
    </message>
    <message>
        <source>an answer on the panel</source>
        <translation>ответ на панели</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>Score by the rules</source>
        <translation>Оценка по правилам</translation>
    </message>
    <message>
        <source>rule</source>
        <translation>правило</translation>
    </message>
    <message>
        <source>breaches</source>
        <translation>нарушения</translation>
    </message>
    <message>
        <source>points off</source>
        <translation>снято баллов</translation>
    </message>
    <message>
        <source>when</source>
        <translation>когда</translation>
    </message>
    <message>
        <source>Malfunctions and the first reaction on the panel</source>
        <translation>Неисправности и первый ответ на панели</translation>
    </message>
    <message>
        <source>No malfunction was put in.</source>
        <translation>Неисправности не вводились.</translation>
    </message>
    <message>
        <source>malfunction</source>
        <translation>неисправность</translation>
    </message>
    <message>
        <source>on at</source>
        <translation>введена в</translation>
    </message>
    <message>
        <source>reaction</source>
        <translation>ответ</translation>
    </message>
    <message>
        <source>after</source>
        <translation>через</translation>
    </message>
    <message>
        <source>none</source>
        <translation>нет</translation>
    </message>
    <message>
        <source>expected: %1</source>
        <translation>ожидалось: %1</translation>
    </message>
    <message>
        <source>(not scored)</source>
        <translation>(не оценивается)</translation>
    </message>
    <message>
        <source>Pauses</source>
        <translation>Паузы</translation>
    </message>
    <message>
        <source>The runs were never paused.</source>
        <translation>Производство ни разу не ставилось на паузу.</translation>
    </message>
    <message>
        <source>from</source>
        <translation>с</translation>
    </message>
    <message>
        <source>length</source>
        <translation>длительность</translation>
    </message>
    <message>
        <source>cause</source>
        <translation>причина</translation>
    </message>
    <message>
        <source>, to the end</source>
        <translation>, до конца</translation>
    </message>
    <message>
        <source>paused</source>
        <translation>пауза</translation>
    </message>
    <message>
        <source>Batches</source>
        <translation>Замесы</translation>
    </message>
    <message>
        <source>No batch was made.</source>
        <translation>Ни одного замеса не сделано.</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Тренды</translation>
    </message>
    <message>
        <source>Scale weight</source>
        <translation>ВЕС на весах</translation>
    </message>
    <message>
        <source>kg</source>
        <translation>кг</translation>
    </message>
    <message>
        <source>weight</source>
        <translation>вес</translation>
    </message>
    <message>
        <source>Oven temperature and set points</source>
        <translation>Температура печи и уставки</translation>
    </message>
    <message>
        <source>temperature</source>
        <translation>температура</translation>
    </message>
    <message>
        <source>set points</source>
        <translation>уставки</translation>
    </message>
    <message>
        <source>step</source>
        <translation>ступень</translation>
    </message>
    <message>
        <source>Conveyor speed step</source>
        <translation>Ступень скорости транспортёра</translation>
    </message>
    <message>
        <source>Event journal</source>
        <translation>Журнал событий</translation>
    </message>
    <message>
        <source>Nothing happened that the journal keeps.</source>
        <translation>Ничего, что хранит журнал, не произошло.</translation>
    </message>
    <message>
        <source>at</source>
        <translation>время</translation>
    </message>
    <message>
        <source>kind</source>
        <translation>вид</translation>
    </message>
    <message>
        <source>what</source>
        <translation>что</translation>
    </message>
    <message>
        <source>Training session %1</source>
        <translation>Учебный сеанс %1</translation>
    </message>
    <message>
        <source>Score %1 / 100</source>
        <translation>Оценка %1 / 100</translation>
    </message>
    <message>
        <source>session time %1</source>
        <translation>время сеанса %1</translation>
    </message>
    <message>
        <source>batches made: %1</source>
        <translation>сделано замесов: %1</translation>
    </message>
    <message>
        <source>malfunctions: %1</source>
        <translation>неисправностей: %1</translation>
    </message>
    <message>
        <source>pauses: %1</source>
        <translation>пауз: %1</translation>
    </message>
</context>
<context>
    <name>Review</name>
    <message>
        <source>at %1 s</source>
        <translation>на %1 с</translation>
    </message>
    <message>
        <source>no samples of %1</source>
        <translation>нет отсчётов %1</translation>
    </message>
    <message>
        <source>answered after %1 s</source>
        <translation>ответ через %1 с</translation>
    </message>
    <message>
        <source>never answered</source>
        <translation>ответа не было</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>run %1 batch %2: %3 s against %4 s</source>
        <translation>пуск %1 замес %2: %3 с при наименьших %4 с</translation>
    </message>
</context>
</TS>
